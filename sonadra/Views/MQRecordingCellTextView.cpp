/*
 * Keeps a placeholder label in step with the text and font, and watches its own measured height.
 * Layout and setPlaceholder both go through updatePlaceholder, which decides visibility from
 * whether there is text. Both measuring overrides pass the base result to reportIfChanged, so the
 * delegate is told of height changes as a side effect of being measured.
 */
#include "MQRecordingCellTextView.h"

#include <algorithm>

#include "base/Make.h"
#include "recordings/MQViewAdditions.h"
#include "ui/text/Label.h"

MQRecordingCellTextView::MQRecordingCellTextView(const gfx::Rect& frame) : ui::TextView(frame) {}

void MQRecordingCellTextView::didCreate() {
    ui::TextView::didCreate();
    setScrollEnabled(false);
    placeholderLabel_ = base::make<ui::Label>();
    placeholderLabel_->setTextColor(gfx::Color::placeholderText());
    placeholderLabel_->setNumberOfLines(0);
    addSubview(placeholderLabel_);
    // Has to come after the label is created, because applyFont sets the font on both.
    applyFont();
}

void MQRecordingCellTextView::applyFont() {
    // The view's own trait wins; without one, the general preferred category is used.
    gfx::ContentSizeCategory category =
        traitCollection().preferredContentSizeCategory().value_or(MQPreferredContentSizeCategory());
    gfx::Font font =
        gfx::Font::preferred(gfx::TextStyle::Body, category).withWeight(gfx::FontWeight::Bold);
    setFont(font);
    placeholderLabel_->setFont(font);
}

void MQRecordingCellTextView::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    ui::TextView::traitCollectionDidChange(previous);
    if (!previous || previous->preferredContentSizeCategory() !=
                         traitCollection().preferredContentSizeCategory())
        applyFont();
}

std::string MQRecordingCellTextView::placeholder() const {
    return placeholderLabel_->text();
}

void MQRecordingCellTextView::setPlaceholder(const std::optional<std::string>& placeholder) {
    placeholderLabel_->setText(placeholder.value_or(""));
    updatePlaceholder();
}

void MQRecordingCellTextView::updatePlaceholder() {
    bool hide = hasText();
    bool wasHidden = placeholderLabel_->isHidden();
    placeholderLabel_->setHidden(hide);
    // A hidden label is skipped by layoutSubviews, so its frame may be stale when it reappears.
    // Asking only on that change also keeps the call from layoutSubviews from requesting layout on
    // every pass.
    if (wasHidden && !hide)
        setNeedsLayout();
}

void MQRecordingCellTextView::layoutSubviews() {
    ui::TextView::layoutSubviews();
    updatePlaceholder();
    if (placeholderLabel_->isHidden())
        return;
    bringSubviewToFront(placeholderLabel_);
    gfx::Rect b = bounds();
    gfx::EdgeInsets inset = textContainerInset();
    double padding = lineFragmentPadding();
    // Lines the placeholder up with the text: a width of 200 with side insets of 8 and padding of
    // 5 leaves 174. Very narrow bounds give 0 rather than a negative width.
    double width = std::max(0.0, b.width() - (inset.left + inset.right + 2 * padding));
    double fitting = placeholderLabel_->sizeThatFits({width, 0}).height;
    double height = std::min(b.height() - inset.top - inset.bottom, fitting);
    placeholderLabel_->setFrame(
        {b.minX() + inset.left + padding, b.minY() + inset.top, width, std::max(0.0, height)});
}

void MQRecordingCellTextView::reportIfChanged(gfx::Size size,
                                              std::optional<gfx::Size>& previous) const {
    // The first measurement only sets the baseline, and a change of width alone stays silent.
    // Heights are compared as floats, so differences lost in that rounding don't count.
    bool differs = previous && *previous != size &&
                   std::abs(static_cast<float>(previous->height) -
                            static_cast<float>(size.height)) >= 1.1920929e-7f;
    // Stored before the delegate is called, so a delegate that measures again compares against the
    // new size and doesn't set off the same report twice.
    previous = size;
    if (!differs)
        return;
    // Measuring is const, but the delegate takes a mutable reference.
    auto* self = const_cast<MQRecordingCellTextView*>(this);
    if (auto d = std::dynamic_pointer_cast<MQRecordingCellTextViewDelegate>(delegate()))
        d->textViewDidChangeContentHeight(*self);
}

gfx::Size MQRecordingCellTextView::intrinsicContentSize() const {
    gfx::Size size = ui::TextView::intrinsicContentSize();
    // Intrinsic and fitting sizes have separate histories; sharing one would report a change
    // whenever the two kinds of measurement alternate with different heights.
    reportIfChanged(size, previousIntrinsicContentSize_);
    return size;
}

gfx::Size MQRecordingCellTextView::sizeThatFits(gfx::Size size) const {
    gfx::Size fitting = ui::TextView::sizeThatFits(size);
    reportIfChanged(fitting, previousSizeThatFits_);
    return fitting;
}
