/*
 * Runs a service that gives each connecting host a private session made of a screen, a window and
 * a panel controller. Incoming JSON goes through the session's handle method to the controller.
 * Events travel back over the same connection, either as direct replies or through the proxy the
 * controller was given. Closing the connection dismisses the panel and detaches it from the
 * window.
 */
#include "MQCurrentRecordingService.h"

#include <optional>

#include "ViewControllers/MQCurrentRecordingServiceViewController.h"
#include "base/Json.h"
#include "base/Make.h"
#include "gfx/Image.h"
#include "recordings/MQRemoteViewService.h"
#include "ui/views/Screen.h"
#include "ui/views/View.h"
#include "ui/views/Window.h"

namespace {

nlohmann::json stateMessage(const char* event, const MQAVState& state) {
    return {{"event", event},
            {"captureState", state.captureState},
            {"previewState", state.previewState}};
}

// "#RRGGBB" or "#RRGGBBAA"; none for anything else.
std::optional<gfx::Color> colorFromHex(const nlohmann::json& value) {
    if (!value.is_string())
        return std::nullopt;
    auto text = value.get<std::string>();
    // The sizes count the leading '#', so 7 means three colour bytes and 9 adds alpha.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return std::nullopt;
    // Alpha starts opaque and keeps that value when the text has only six digits.
    uint8_t parts[4] = {0, 0, 0, 255};
    // Each step reads the two digits after i: "#FF8000" gives 255, 128 and 0 at i = 0, 2 and 4,
    // filling parts 0 to 2.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        auto byte = text.substr(i + 1, 2);
        // Checked before std::stoi, which throws when no digit leads and would accept "1G" as 1.
        if (byte.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return std::nullopt;
        parts[i / 2] = static_cast<uint8_t>(std::stoi(byte, nullptr, 16));
    }
    return gfx::Color::fromRGBA8(parts[0], parts[1], parts[2], parts[3]);
}

// The host's side as the controller sees it: events written to the socket.
class HostProxy final : public MQUIClientCurrentRecordingViewController {
  public:
    // The proxy shares ownership of the connection, so it stays valid for as long as the
    // controller keeps the proxy.
    explicit HostProxy(std::shared_ptr<MQRemoteViewConnection> connection)
        : connection_(std::move(connection)) {}
    void currentRecordingAVStateDidChange(const MQAVState& state) override {
        connection_->send(stateMessage("currentRecordingAVStateDidChange", state));
    }
    void currentRecordingDidEnd() override {
        connection_->send({{"event", "currentRecordingDidEnd"}});
    }

  private:
    std::shared_ptr<MQRemoteViewConnection> connection_;
};

// One host: its controller in a window on a screen of its own.
struct HostSession {
    std::shared_ptr<MQRemoteViewConnection> connection;
    std::shared_ptr<ui::Screen> screen;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<MQCurrentRecordingServiceViewController> controller;

    void handle(const nlohmann::json& message) {
        // A message without "op" yields an empty string and ends in the unknown operation reply.
        auto op = message.value("op", std::string());
        if (op == "setScreenUpdatesDisabled") {
            controller->setScreenUpdatesDisabled(message.value("disabled", false));
        } else if (op == "present") {
            auto background = colorFromHex(message.value("backgroundColor", nlohmann::json()));
            auto foreground =
                colorFromHex(message.value("waveformForegroundColor", nlohmann::json()));
            auto waveformBackground =
                colorFromHex(message.value("waveformBackgroundColor", nlohmann::json()));
            // A missing or malformed colour falls back to its default here instead of failing the
            // whole request.
            controller->presentLockscreenInterfaceWithBackgroundColor(
                background.value_or(gfx::Color::black()),
                foreground.value_or(gfx::Color::fromWhite(0.55)),
                waveformBackground.value_or(gfx::Color::black()));
            window->layoutIfNeeded();
        } else if (op == "dismiss") {
            controller->dismissLockscreenInterface();
        } else if (op == "loadCaptureState") {
            // The block captures the connection itself, not this session, so a late answer does
            // not depend on the session still existing.
            auto target = connection;
            controller->loadCaptureStateWithCompletionBlock([target](const MQAVState& state) {
                target->send(stateMessage("captureState", state));
            });
        } else if (op == "snapshot") {
            double scale = message.value("scale", screen->scale());
            // Written as a negated range so that NaN is refused too.
            if (!(scale >= 1 && scale <= 4)) {
                connection->send({{"event", "error"}, {"message", "scale out of range"}});
                return;
            }
            // Pending layout is applied first so the picture shows the current state.
            window->layoutIfNeeded();
            auto image = controller->view()->snapshotImage(scale);
            // A failed snapshot still gets a reply, encoded from empty bytes.
            auto png = image ? image->encodePNG() : std::vector<uint8_t>();
            connection->send({{"event", "snapshot"}, {"png", base::base64Encode(png)}});
        } else {
            connection->send({{"event", "error"}, {"message", "unknown operation"}});
        }
    }
};

}  // namespace

base::Result<std::unique_ptr<MQCurrentRecordingService>> MQCurrentRecordingService::start(
    const std::string& serviceName) {
    auto service = MQRemoteViewService::start(
        serviceName, [](std::shared_ptr<MQRemoteViewConnection> connection) {
            auto session = std::make_shared<HostSession>();
            session->connection = connection;
            // A copy of the main screen gives the session its own Screen object with the same
            // starting values.
            session->screen = std::make_shared<ui::Screen>(*ui::Screen::main());
            session->window = base::make<ui::Window>(session->screen);
            session->controller = base::make<MQCurrentRecordingServiceViewController>();
            // The controller gets its host proxy before it enters the window, so it already has a
            // host when the window first lays it out.
            session->controller->willAppearInRemoteViewController(
                std::make_shared<HostProxy>(connection));
            session->window->setRootViewController(session->controller);
            session->window->setHidden(false);
            session->window->layoutIfNeeded();
            MQRemoteViewService::Session handlers;
            // Both handlers hold the session by shared pointer; after this function returns, they
            // are what keeps it alive.
            handlers.onMessage = [session](const nlohmann::json& message) {
                session->handle(message);
            };
            handlers.onClose = [session] {
                session->controller->dismissLockscreenInterface();
                session->window->setRootViewController(nullptr);
            };
            return handlers;
        });
    // A failed start passes the transport's error on, and no service object is made.
    if (!service)
        return service.error();
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<MQCurrentRecordingService>(
        new MQCurrentRecordingService(std::move(*service)));
}

MQCurrentRecordingService::MQCurrentRecordingService(std::unique_ptr<MQRemoteViewService> service)
    : service_(std::move(service)) {}

// Defined here because the header only forward-declares MQRemoteViewService, and the unique_ptr
// needs the complete type to delete it.
MQCurrentRecordingService::~MQCurrentRecordingService() = default;
