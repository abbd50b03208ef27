// lockscreenhost: talks to a running recorder's current-recording service as
// the lock screen would, and prints one line for each thing the app sends.
//
//   lockscreenhost [--service NAME] COMMAND…
//     state                     asks for the capture state
//     present [BG FG WAVEFORM]  shows the panel (colours as #RRGGBB)
//     updates on|off            screen updates of the panel
//     listen SECONDS            prints what arrives for that long
//     snapshot PATH [SCALE]     writes a PNG of the panel
//     dismiss
//
// Exits 1 when the service cannot be reached or a command is wrong.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/Json.h"
#include "recordings/MQRemoteViewService.h"

namespace {

constexpr const char* kDefaultService = "com.quenvar.Sonadra.current-recording";
constexpr double kReplyTimeout = 10;

int usage() {
    std::fputs(
        "usage: lockscreenhost [--service NAME] (state | present [BG FG WAVEFORM] | "
        "updates on|off | listen SECONDS | snapshot PATH [SCALE] | dismiss)…\n",
        stderr);
    return 1;
}

// Prints an event; answers whether it was the one waited for.
bool print(const nlohmann::json& message, const std::string& awaited = {}) {
    auto event = message.value("event", std::string());
    if (event == "snapshot")
        return event == awaited;
    if (message.contains("captureState"))
        std::printf("%s capture=%lld preview=%lld\n", event.c_str(),
                    message.value("captureState", 0LL), message.value("previewState", 0LL));
    else if (event == "error")
        std::printf("error %s\n", message.value("message", std::string()).c_str());
    else
        std::printf("%s\n", event.c_str());
    std::fflush(stdout);
    return event == awaited || event == "error";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string service = kDefaultService;
    if (args.size() >= 2 && args[0] == "--service") {
        service = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty())
        return usage();
    auto client = MQRemoteViewClient::connect(service);
    if (!client) {
        std::fprintf(stderr, "lockscreenhost: %s\n", client.error().localizedDescription().c_str());
        return 1;
    }
    auto& host = **client;
    // Waits for an event of that name, printing what comes before it.
    auto await = [&](const std::string& name) -> std::optional<nlohmann::json> {
        while (auto message = host.receive(kReplyTimeout)) {
            if (print(*message, name))
                return message;
        }
        return std::nullopt;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const auto& command = args[i];
        if (command == "state") {
            host.send({{"op", "loadCaptureState"}});
            if (!await("captureState"))
                return 1;
        } else if (command == "present") {
            nlohmann::json message = {{"op", "present"}};
            if (i + 3 < args.size() && args[i + 1].starts_with("#")) {
                message["backgroundColor"] = args[i + 1];
                message["waveformForegroundColor"] = args[i + 2];
                message["waveformBackgroundColor"] = args[i + 3];
                i += 3;
            }
            host.send(message);
        } else if (command == "updates" && i + 1 < args.size()) {
            host.send({{"op", "setScreenUpdatesDisabled"}, {"disabled", args[++i] == "off"}});
        } else if (command == "listen" && i + 1 < args.size()) {
            double seconds = std::stod(args[++i]);
            auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            while (!host.isClosed()) {
                double left =
                    std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
                if (left <= 0)
                    break;
                if (auto message = host.receive(left))
                    print(*message);
            }
        } else if (command == "snapshot" && i + 1 < args.size()) {
            std::string path = args[++i];
            double scale = 3;
            if (i + 1 < args.size() && std::isdigit(static_cast<unsigned char>(args[i + 1][0])))
                scale = std::stod(args[++i]);
            host.send({{"op", "snapshot"}, {"scale", scale}});
            auto reply = await("snapshot");
            if (!reply || !reply->contains("png"))
                return 1;
            auto png = base::base64Decode(reply->value("png", std::string()));
            std::ofstream out(path, std::ios::binary);
            if (png)
                out.write(reinterpret_cast<const char*>(png->data()),
                          static_cast<std::streamsize>(png->size()));
            if (!png || !out) {
                std::fprintf(stderr, "lockscreenhost: cannot write %s\n", path.c_str());
                return 1;
            }
            std::printf("snapshot %s\n", path.c_str());
        } else if (command == "dismiss") {
            host.send({{"op", "dismiss"}});
        } else {
            return usage();
        }
    }
    return host.isClosed() ? 1 : 0;
}
