/*
 * Runs the host's frame loop in an SDL2 window. start() must succeed before any frame runs;
 * advance() and runUntilClosed() then repeat frame(), which drains SDL events into the touch
 * injector, runs the main loop, animations and layout, and redraws if something changed. Drawing
 * goes from a bitmap to a streaming texture to the window. Scale and pixel density come from
 * fitWindowToScreen() and are shared by drawing and mouse input, so both must follow the screen's
 * current size.
 */
#include "ui/host/WindowDriver.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/Clock.h"
#include "base/Logger.h"
#include "base/RunLoop.h"
#include "gfx/ImageContext.h"
#include "ui/animation/Animator.h"
#include "ui/app/Application.h"
#include "ui/host/KeyInput.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace ui::host {

namespace {

const base::Logger& logger() {
    static const base::Logger log("ui", "Host");
    return log;
}

// The SDL masks for shift, control, alt and GUI cover both the left and the right key. Other lock
// states, such as num lock, are dropped.
KeyModifierFlags modifiersFromSDL(Uint16 mod) {
    KeyModifierFlags flags = KeyModifierNone;
    if (mod & KMOD_SHIFT)
        flags |= KeyModifierShift;
    if (mod & KMOD_CTRL)
        flags |= KeyModifierControl;
    if (mod & KMOD_ALT)
        flags |= KeyModifierAlternate;
    if (mod & KMOD_GUI)
        flags |= KeyModifierCommand;
    if (mod & KMOD_CAPS)
        flags |= KeyModifierAlphaShift;
    return flags;
}

// Keys that type no text of their own, by name.
const char* specialKeyName(SDL_Keycode code) {
    switch (code) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "enter";
        case SDLK_ESCAPE:
            return "escape";
        case SDLK_BACKSPACE:
            return "backspace";
        case SDLK_DELETE:
            return "forwarddelete";
        case SDLK_TAB:
            return "tab";
        case SDLK_UP:
            return "up";
        case SDLK_DOWN:
            return "down";
        case SDLK_LEFT:
            return "left";
        case SDLK_RIGHT:
            return "right";
        default:
            return nullptr;
    }
}

}  // namespace

// The parameters are copied into application_ and screen_ first and moved into mouse_ last.
// Members are initialised in declaration order, so mouse_ must stay declared after those two or
// they would copy emptied pointers.
WindowDriver::WindowDriver(std::shared_ptr<Application> application,
                           std::shared_ptr<Screen> screen,
                           std::string title)
    : application_(application),
      screen_(screen),
      title_(std::move(title)),
      mouse_(std::move(application), std::move(screen)) {}

// Releases in reverse order of creation, since a texture belongs to its renderer and a renderer to
// its window. Each check lets a start() that failed halfway be cleaned up here too.
WindowDriver::~WindowDriver() {
    if (texture_)
        SDL_DestroyTexture(texture_);
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (window_)
        SDL_DestroyWindow(window_);
    if (sdlStarted_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// On failure fills error and returns false, leaving whatever was already created for the
// destructor.
bool WindowDriver::start(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // Set only after SDL came up, so the destructor gives back the video subsystem only if it was
    // taken.
    sdlStarted_ = true;
    gfx::Size size = screen_->bounds().size;
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               static_cast<int>(size.width), static_cast<int>(size.height),
                               SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // Takes the first renderer SDL offers, and asks for the software one only if that fails.
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    SDL_StartTextInput();
    fitWindowToScreen();
    // The first frame's deadline is counted from here.
    nextFrame_ = base::Clock::current().uptime();
    return true;
}

// Shrinks the window to fit the display but never enlarges it. A 400x900 screen on a usable area
// of 1440x800 gives min(3.42, 0.8) = 0.8, so the window is 320x720. If the renderer then reports
// 640 pixels across, pixelsPerPoint_ is 640 / 400 = 1.6. If the display's bounds can't be read,
// the scale stays 1.
void WindowDriver::fitWindowToScreen() {
    gfx::Size size = screen_->bounds().size;
    screenWidth_ = size.width;
    screenHeight_ = size.height;
    windowScale_ = 1;
    SDL_Rect usable;
    // SDL returns a negative index on failure; the first display is used then.
    int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    if (SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        double fit = std::min(usable.w * 0.95 / size.width, usable.h * 0.9 / size.height);
        windowScale_ = std::min(1.0, fit);
    }
    SDL_SetWindowSize(window_, static_cast<int>(std::lround(size.width * windowScale_)),
                      static_cast<int>(std::lround(size.height * windowScale_)));
    int outputWidth = 0;
    int outputHeight = 0;
    // Read after the resize, because the density depends on the new window size. If the width
    // stays 0, one pixel per window point is assumed.
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    pixelsPerPoint_ = outputWidth > 0 ? outputWidth / size.width : windowScale_;
    needsDraw_ = true;
}

void WindowDriver::render() {
    gfx::Size size = screen_->bounds().size;
    auto image = gfx::ImageContext::render(size, pixelsPerPoint_, true, [&](gfx::Context& context) {
        Window::renderScreen(context, screen_);
    });
    const gfx::Bitmap& bitmap = image->bitmap();
    // The texture is kept between frames and remade only when the bitmap's size changes, as after
    // a rotation or a change of density.
    if (!texture_ || textureWidth_ != bitmap.width() || textureHeight_ != bitmap.height()) {
        if (texture_)
            SDL_DestroyTexture(texture_);
        // cairo's ARGB32 is a native-endian 32-bit word, as SDL's ARGB8888.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, bitmap.width(), bitmap.height());
        textureWidth_ = bitmap.width();
        textureHeight_ = bitmap.height();
    }
    // A failed creation leaves texture_ null, so the next render() tries again.
    if (!texture_) {
        logger().error(std::string("cannot draw in the window: ") + SDL_GetError());
        return;
    }
    SDL_UpdateTexture(texture_, nullptr, bitmap.data(), bitmap.stride());
    SDL_RenderClear(renderer_);
    // With no rectangles given, the whole texture is stretched over the whole window.
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

// Sends the held-back key press, if there is one. The key is copied out and cleared before the
// send, so a nested call can't send it twice, and it is entered in keysDown_ so that its release
// can be matched.
void WindowDriver::sendPendingKey() {
    if (!pendingKey_)
        return;
    auto [scancode, key] = *pendingKey_;
    pendingKey_.reset();
    keysDown_[scancode] = key;
    mouse_.sendPress(key, Press::Phase::Began);
}

void WindowDriver::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                closed_ = true;
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                needsDraw_ = true;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) {
                // Window coordinates become device points: at scale 0.8 a click at x 160 lands at
                // 200.
                mouse_.begin({{event.button.x / windowScale_, event.button.y / windowScale_}});
            }
            break;
        case SDL_MOUSEMOTION:
            // Motion counts only while the button is down, as a finger has no hover.
            if (mouse_.isDown()) {
                mouse_.move({{event.motion.x / windowScale_, event.motion.y / windowScale_}});
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT)
                mouse_.end();
            break;
        case SDL_KEYDOWN: {
            // Auto-repeat is ignored, so one physical press gives one Began.
            if (event.key.repeat)
                break;
            // An earlier key still waiting for its text goes out first, which keeps presses in
            // typing order.
            sendPendingKey();
            KeyModifierFlags modifiers = modifiersFromSDL(event.key.keysym.mod);
            SDL_Keycode code = event.key.keysym.sym;
            int scancode = event.key.keysym.scancode;
            std::string why;
            if (const char* name = specialKeyName(code)) {
                // The result is used unchecked, so each name specialKeyName() returns must be one
                // keyForName() knows.
                Key key = *keyForName(name, why);
                key.modifierFlags = modifiers;
                keysDown_[scancode] = key;
                mouse_.sendPress(key, Press::Phase::Began);
            } else if (code > 0 && code < 128 && std::isprint(static_cast<int>(code))) {
                Key key = keyForCharacter(std::string(1, static_cast<char>(code)));
                key.modifierFlags = modifiers;
                if (modifiers & (KeyModifierControl | KeyModifierCommand | KeyModifierAlternate)) {
                    // A shortcut types nothing: out at once.
                    keysDown_[scancode] = key;
                    mouse_.sendPress(key, Press::Phase::Began);
                } else {
                    // Held back because the key code ignores shift: shift+a has code 'a', and the
                    // text event that follows says "A".
                    pendingKey_ = std::make_pair(scancode, key);
                }
            }
            break;
        }
        case SDL_TEXTINPUT: {
            std::string text = event.text.text;
            // Text worth exactly one key belongs to the waiting press. Otherwise the waiting press
            // goes out with its own character, and the text follows as separate keys.
            if (pendingKey_ && keysForText(text).size() == 1) {
                pendingKey_->second.characters = text;
                sendPendingKey();
            } else {
                sendPendingKey();
                for (const Key& key : keysForText(text))
                    mouse_.sendKey(key);
            }
            break;
        }
        case SDL_KEYUP: {
            int scancode = event.key.keysym.scancode;
            // If no text came before the release, the press goes out now, so that Began still
            // precedes Ended.
            if (pendingKey_ && pendingKey_->first == scancode)
                sendPendingKey();
            auto it = keysDown_.find(scancode);
            // The release reuses the key stored at the press, so its characters and modifiers
            // match even if shift was let go in between. Keys without a recorded press are
            // ignored.
            if (it != keysDown_.end()) {
                mouse_.sendPress(it->second, Press::Phase::Ended);
                keysDown_.erase(it);
            }
            break;
        }
        default:
            break;
    }
}

// One pass of the loop: input, then pending work, animation and layout, then drawing, then
// waiting. Drawing comes after layout so that changes made in this pass show in the same frame.
void WindowDriver::frame() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handle(event);
    // A key whose text did not come in this batch of events is not held over to the next frame.
    sendPendingKey();
    gfx::Size size = screen_->bounds().size;
    // Notices a screen that changed size, such as by rotation, and refits the window before layout
    // and drawing.
    if (size.width != screenWidth_ || size.height != screenHeight_)
        fitWindowToScreen();

    auto& loop = base::RunLoop::main();
    loop.runOnce();
    Animator::shared().tick();
    layoutWindows(screen_);
    bool dirty = needsDraw_;
    for (const auto& window : Window::windows()) {
        // Hidden windows and those on other screens don't cause a redraw.
        if (window->screen() == screen_ && !window->isHidden() && window->needsRender()) {
            dirty = true;
        }
    }
    if (dirty) {
        render();
        needsDraw_ = false;
    }

    // Paced to 60 Hz; work that arrives meanwhile runs at once.
    nextFrame_ += FrameInterval;
    double now = base::Clock::current().uptime();
    // Without this, a long stall would be followed by a burst of frames with no wait between them.
    if (now - nextFrame_ > 0.25)
        nextFrame_ = now;  // fell far behind: start afresh
    while (now < nextFrame_) {
        if (loop.waitForWork(nextFrame_ - now))
            loop.runOnce();
        now = base::Clock::current().uptime();
    }
}

// Runs at least one frame, even for zero or negative seconds, and stops early if the window is
// closed.
void WindowDriver::advance(double seconds) {
    double end = base::Clock::current().uptime() + std::max(0.0, seconds);
    do {
        frame();
    } while (!closed_ && base::Clock::current().uptime() < end);
}

void WindowDriver::runUntilClosed() {
    while (!closed_)
        frame();
}

}  // namespace ui::host
