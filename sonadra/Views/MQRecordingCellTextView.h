#pragma once
// The title of a recording row: a text view that never scrolls, in the bold
// body style at the user's text size, with a grey placeholder while it is
// empty, and that tells its delegate whenever the height it reports (as its
// intrinsic size or its fitting size) changes.

#include <memory>
#include <optional>
#include <string>

#include "gfx/Geometry.h"
#include "ui/text/TextView.h"

namespace ui {
class Label;
}

class MQRecordingCellTextView;

class MQRecordingCellTextViewDelegate : public ui::TextViewDelegate {
  public:
    virtual void textViewDidChangeContentHeight(MQRecordingCellTextView& textView) {
        (void)textView;
    }
};

class MQRecordingCellTextView : public ui::TextView {
  public:
    explicit MQRecordingCellTextView(const gfx::Rect& frame = {});
    void didCreate() override;
    std::string className() const override { return "MQRecordingCellTextView"; }

    std::string placeholder() const;
    void setPlaceholder(const std::optional<std::string>& placeholder);
    const std::shared_ptr<ui::Label>& placeholderLabel() const { return placeholderLabel_; }
    // Shows or hides the placeholder for the text now.
    void updatePlaceholder();

    // ui::View:
    gfx::Size intrinsicContentSize() const override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

  private:
    void applyFont();
    void reportIfChanged(gfx::Size size, std::optional<gfx::Size>& previous) const;

    std::shared_ptr<ui::Label> placeholderLabel_;
    mutable std::optional<gfx::Size> previousIntrinsicContentSize_;
    mutable std::optional<gfx::Size> previousSizeThatFits_;
};
