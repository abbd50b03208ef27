#pragma once
// A section header or footer view of a table: a reusable view with a content
// view, a text label made on first use and an optional background view. The
// table makes these for section titles itself; delegates return their own
// (usually dequeued by reuse identifier) from viewForHeaderInSection. Not a
// cell: it is never selected or edited.

#include <memory>
#include <optional>
#include <string>

#include "ui/text/Label.h"
#include "ui/views/View.h"

namespace ui {

class TableViewHeaderFooterView : public View {
  public:
    // How the table uses the view; it picks the text label's font and colour.
    enum class Role { Header, Footer };

    explicit TableViewHeaderFooterView(std::optional<std::string> reuseIdentifier = std::nullopt);
    void didCreate() override;

    std::string className() const override { return "TableViewHeaderFooterView"; }

    const std::optional<std::string>& reuseIdentifier() const { return reuseIdentifier_; }
    // Called before the table hands the view out again; overrides call the base.
    virtual void prepareForReuse() {}

    // Where custom content goes; it fills the bounds.
    const std::shared_ptr<View>& contentView() const { return contentView_; }
    // Made on first use, inside the content view.
    std::shared_ptr<Label> textLabel();
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);

    // The height the view needs at a width: what its content view's
    // constraints ask for, or its text label's lines with the margins.
    virtual double heightThatFits(double width);

    // --- View ---------------------------------------------------------------------------
    void layoutSubviews() override;

  private:
    friend class TableView;

    // For the table: the look of a section title in a table of the given style.
    void applyTitleStyle(Role role, bool grouped);
    void setReuseIdentifier(std::optional<std::string> identifier) {
        reuseIdentifier_ = std::move(identifier);
    }
    gfx::EdgeInsets textInsets() const;

    std::optional<std::string> reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<View> backgroundView_;
    Role role_ = Role::Header;
    bool grouped_ = false;
};

}  // namespace ui
