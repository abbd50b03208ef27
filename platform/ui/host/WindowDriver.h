#pragma once
// The window driver: the screen in an SDL2 desktop window, sized to the device
// in points (times a desktop scale that keeps tall devices on the display),
// drawn at the window's pixel density, on the system clock with a real frame
// loop (vsync where the display has it, else paced to 60 Hz). The left mouse
// button is a finger (down, drag, up); keys are hardware key presses for the
// key window's first responder, with typed text that no key press carried
// delivered as presses too; closing the window ends the run. ESC is a key like
// any other. Rotation resizes the window.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "ui/host/Driver.h"
#include "ui/host/TouchInjector.h"
#include "ui/views/Press.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace ui {
class Application;
}

namespace ui::host {

class WindowDriver final : public Driver {
  public:
    WindowDriver(std::shared_ptr<Application> application,
                 std::shared_ptr<Screen> screen,
                 std::string title);
    ~WindowDriver() override;

    bool start(std::string& error) override;
    void advance(double seconds) override;
    void runUntilClosed() override;
    bool closeRequested() const override { return closed_; }
    bool isHeadless() const override { return false; }

  private:
    void frame();
    void handle(const SDL_Event& event);
    void fitWindowToScreen();
    void render();
    void sendPendingKey();

    std::shared_ptr<Application> application_;
    std::shared_ptr<Screen> screen_;
    std::string title_;
    TouchInjector mouse_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    double windowScale_ = 1;  // window points per device point
    double pixelsPerPoint_ = 1;
    double screenWidth_ = 0;
    double screenHeight_ = 0;
    bool needsDraw_ = true;
    bool closed_ = false;
    bool sdlStarted_ = false;
    double nextFrame_ = 0;
    // A printable key waits for the text it types (which knows the layout and
    // shift) before its press goes out; keys down, by scancode, for their release.
    std::optional<std::pair<int, Key>> pendingKey_;
    std::map<int, Key> keysDown_;
};

}  // namespace ui::host
