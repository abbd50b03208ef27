#pragma once
// One action of a preview (a firm-press peek): a title, a style and a handler
// that gets the action and the previewed view controller. The previewed
// controller lists them in previewActionItems(); they show when the finger
// drags up in the peek.

#include <functional>
#include <memory>
#include <string>

namespace ui {

class ViewController;

class PreviewAction {
  public:
    enum class Style { Default, Selected, Destructive };
    using Handler =
        std::function<void(PreviewAction& action, ViewController& previewViewController)>;

    PreviewAction(std::string title, Style style, Handler handler);
    static std::shared_ptr<PreviewAction> actionWithTitle(std::string title,
                                                          Style style,
                                                          Handler handler);

    const std::string& title() const { return title_; }
    Style style() const { return style_; }
    const Handler& handler() const { return handler_; }

  private:
    std::string title_;
    Style style_;
    Handler handler_;
};

}  // namespace ui
