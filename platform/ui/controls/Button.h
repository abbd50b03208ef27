#pragma once
// A button: a control that shows a title, an image and a background image, each
// chosen by state (a state without its own value uses the normal one), lays
// them out inside its content insets, highlights while touched and sends
// touchUpInside (and primaryActionTriggered) once per tap. System buttons draw
// their title in the tint colour and fade it while highlighted; custom buttons
// draw what they are given and darken their image while highlighted; the close
// button is a round grey button with a cross. The title and image live in a
// Label and an ImageView subview.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/AttributedString.h"
#include "gfx/Image.h"
#include "ui/controls/Control.h"
#include "ui/text/Label.h"
#include "ui/views/ImageView.h"

namespace ui {

// ContactAdd: a plus in a ring, in the tint colour.
enum class ButtonType { Custom, System, Close, ContactAdd };

class Button : public Control {
  public:
    explicit Button(ButtonType type = ButtonType::Custom);
    void didCreate() override;
    static std::shared_ptr<Button> buttonWithType(ButtonType type);

    std::string className() const override { return "Button"; }
    std::optional<std::string> dumpText() const override;

    ButtonType buttonType() const { return type_; }

    // --- Per-state content ----------------------------------------------------------
    void setTitle(std::optional<std::string> title, ControlState state);
    // What was set for exactly this state.
    std::optional<std::string> titleForState(ControlState state) const;
    void setAttributedTitle(std::optional<base::AttributedString> title, ControlState state);
    std::optional<base::AttributedString> attributedTitleForState(ControlState state) const;
    // Absent resets the state to the type's default.
    void setTitleColor(std::optional<gfx::Color> color, ControlState state);
    // The colour used for a state: set, else the type's default for it, else normal's.
    gfx::Color titleColorForState(ControlState state) const;
    void setImage(std::shared_ptr<gfx::Image> image, ControlState state);
    std::shared_ptr<gfx::Image> imageForState(ControlState state) const;
    void setBackgroundImage(std::shared_ptr<gfx::Image> image, ControlState state);
    std::shared_ptr<gfx::Image> backgroundImageForState(ControlState state) const;

    // What the current state shows.
    std::optional<std::string> currentTitle() const;
    std::optional<base::AttributedString> currentAttributedTitle() const;
    gfx::Color currentTitleColor() const;
    std::shared_ptr<gfx::Image> currentImage() const;
    std::shared_ptr<gfx::Image> currentBackgroundImage() const;

    // The subviews that show the title and the image (the font is the title
    // label's: the system font at 15 points by default).
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

    // --- Geometry -------------------------------------------------------------------
    // Around the image and title together (they count in the intrinsic size).
    const gfx::EdgeInsets& contentEdgeInsets() const { return contentEdgeInsets_; }
    void setContentEdgeInsets(const gfx::EdgeInsets& insets);
    // Move the title or image within the content (not counted in the intrinsic size).
    const gfx::EdgeInsets& titleEdgeInsets() const { return titleEdgeInsets_; }
    void setTitleEdgeInsets(const gfx::EdgeInsets& insets);
    const gfx::EdgeInsets& imageEdgeInsets() const { return imageEdgeInsets_; }
    void setImageEdgeInsets(const gfx::EdgeInsets& insets);

    // Custom buttons darken their image while highlighted and lighten it while
    // disabled unless told not to.
    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool adjusts);
    bool adjustsImageWhenDisabled() const { return adjustsImageWhenDisabled_; }
    void setAdjustsImageWhenDisabled(bool adjusts);

    virtual gfx::Rect backgroundRectForBounds(const gfx::Rect& bounds) const;
    virtual gfx::Rect contentRectForBounds(const gfx::Rect& bounds) const;
    virtual gfx::Rect titleRectForContentRect(const gfx::Rect& contentRect) const;
    virtual gfx::Rect imageRectForContentRect(const gfx::Rect& contentRect) const;

    // --- View ------------------------------------------------------------------------
    gfx::Size intrinsicContentSize() const override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;
    void draw(gfx::Context& context, const gfx::Rect& dirtyRect) override;
    void tintColorDidChange() override;
    std::optional<std::string> accessibilityLabel() const override;
    AccessibilityTraits accessibilityTraits() const override;

  protected:
    void stateDidChange() override;
    ControlEvents touchUpInsideEvents() const override {
        return ControlEventTouchUpInside | ControlEventPrimaryActionTriggered;
    }

  private:
    template <class T>
    using PerState = std::map<ControlState, T>;
    template <class T>
    static const T* lookup(const PerState<T>& values, ControlState state);

    void updateContent();
    gfx::Size imageSize() const;
    gfx::Size titleSize(double maxWidth) const;
    bool hasTitle() const;
    gfx::Size contentSize() const;
    std::optional<gfx::Color> defaultTitleColor(ControlState state) const;
    std::shared_ptr<gfx::Image> adjustedImage(const std::shared_ptr<gfx::Image>& image,
                                              bool forBackground) const;
    void drawCloseGlyph(gfx::Context& context);
    void drawContactAddGlyph(gfx::Context& context);

    ButtonType type_;
    PerState<std::string> titles_;
    PerState<base::AttributedString> attributedTitles_;
    PerState<gfx::Color> titleColors_;
    PerState<std::shared_ptr<gfx::Image>> images_;
    PerState<std::shared_ptr<gfx::Image>> backgroundImages_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    gfx::EdgeInsets contentEdgeInsets_;
    gfx::EdgeInsets titleEdgeInsets_;
    gfx::EdgeInsets imageEdgeInsets_;
    bool adjustsImageWhenHighlighted_ = true;
    bool adjustsImageWhenDisabled_ = true;
    gfx::Size lastIntrinsicSize_{-2, -2};
    // Darkened copies of images, per source.
    mutable std::map<const gfx::Image*,
                     std::pair<std::weak_ptr<gfx::Image>, std::shared_ptr<gfx::Image>>>
        dimmed_;
};

}  // namespace ui
