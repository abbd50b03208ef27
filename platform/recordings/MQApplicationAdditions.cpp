/*
 * Keeps two pieces of process-wide state for the main thread: a map of sessions that ignore
 * touches, keyed by token, and a depth counter for switched-off animations. A session ends through
 * endIgnoring(), reached from its time-out or from an explicit end, and whichever comes second
 * finds the token gone. The other functions read a setting, test whether a controller can animate,
 * and prepare the private temporary folder.
 */
#include "recordings/MQApplicationAdditions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <system_error>

#include "base/Assert.h"
#include "base/DispatchQueue.h"
#include "base/FileSystem.h"
#include "base/MainThread.h"
#include "base/UserDefaults.h"
#include "recordings/MQAudioFile.h"
#include "ui/app/Application.h"
#include "ui/controllers/ViewController.h"
#include "ui/views/View.h"

namespace {

struct IgnoringSession {
    std::weak_ptr<ui::Application> application;
    std::function<void()> willEnd;
};

std::map<uint64_t, IgnoringSession>& ignoringSessions() {
    // Allocated once and never destroyed, so a late callback during process exit still finds a
    // valid map.
    static auto* sessions = new std::map<uint64_t, IgnoringSession>();
    return *sessions;
}

// Ends the session once: touches come back, then its handler runs.
void endIgnoring(uint64_t token) {
    auto& sessions = ignoringSessions();
    auto found = sessions.find(token);
    if (found == sessions.end())
        return;
    // Taken out of the map before anything is called, so a handler that ends this token again or
    // begins a new session does not disturb this one.
    auto session = std::move(found->second);
    sessions.erase(found);
    if (auto application = session.application.lock())
        application->endIgnoringInteractionEvents();
    if (session.willEnd)
        session.willEnd();
}

int animationsDisabledDepth = 0;
bool animationsEnabledBefore = true;

base::Error directoryError(const std::filesystem::path& path, const std::string& why) {
    return base::Error::withDescription(MQAudioErrorDomain, 30,
                                        "cannot use " + path.string() + ": " + why);
}

}  // namespace

uint64_t mq_beginTemporaryInteractionEventIgnoringWithTimeout(
    ui::Application& application,
    double timeout,
    std::function<void()> sessionWillEndHandler) {
    BASE_ASSERT_MAIN_THREAD();
    // Tokens start at 1 and are not reused, so a time-out cannot end a later session.
    static uint64_t lastToken = 0;
    uint64_t token = ++lastToken;
    application.beginIgnoringInteractionEvents();
    auto weak = std::static_pointer_cast<ui::Application>(application.weak_from_this().lock());
    ignoringSessions()[token] = IgnoringSession{weak, std::move(sessionWillEndHandler)};
    // An early end does not cancel this block; it still fires and finds no entry for its token.
    base::DispatchQueue::main()->asyncAfter(timeout, [token] { endIgnoring(token); });
    return token;
}

void mq_endTemporaryInteractionEventIgnoringForToken(ui::Application&, uint64_t token) {
    BASE_ASSERT_MAIN_THREAD();
    endIgnoring(token);
}

double mq_animationDragCoefficient(const ui::Application&) {
    auto defaults = base::UserDefaults::standardUserDefaults();
    // Presence is tested first, so that a stored 0 is returned as 0 and only a missing setting
    // gives 1.
    if (!defaults->objectForKey("MQAnimationDragCoefficient"))
        return 1;
    return defaults->doubleForKey("MQAnimationDragCoefficient");
}

void mq_beginDisablingAnimations() {
    BASE_ASSERT_MAIN_THREAD();
    // Only the outermost begin saves the setting. With two nested pairs the depth runs 1, 2, 1, 0,
    // and the saved value returns at 0.
    if (animationsDisabledDepth++ == 0) {
        animationsEnabledBefore = ui::View::areAnimationsEnabled();
        ui::View::setAnimationsEnabled(false);
    }
}

void mq_endDisablingAnimations() {
    BASE_ASSERT_MAIN_THREAD();
    BASE_ASSERT(animationsDisabledDepth > 0, "an end of disabling animations without a begin");
    if (--animationsDisabledDepth == 0)
        ui::View::setAnimationsEnabled(animationsEnabledBefore);
}

bool mq_canAnimate(const ui::ViewController& controller) {
    auto view = controller.viewIfLoaded();
    return ui::View::areAnimationsEnabled() && view && view->window();
}

base::Result<std::filesystem::path> mq_applicationTemporaryDirectory() {
    auto data = base::applicationDataDirectory();
    std::error_code ec;
    std::filesystem::create_directories(data, ec);
    if (ec)
        return directoryError(data, ec.message());
    auto path = data / "tmp";
    // An existing entry is accepted for now; the checks below decide whether it can be used.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return directoryError(path, std::strerror(errno));
    // Only a folder of ours, never a link planted in its place.
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return directoryError(path, std::strerror(errno));
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return directoryError(path, "not a folder of this user");
    // An existing folder with mode 0755, for example, is narrowed to 0700 here.
    if ((info.st_mode & 0777) != 0700 && ::chmod(path.c_str(), 0700) != 0)
        return directoryError(path, std::strerror(errno));
    return path;
}
