#pragma once
// A typed data-entry row; an empty text is no value. The intention says what
// the text is (0 a given name, 2 a family name, others free text).

#include <optional>
#include <string>

#include "healthui/PVSimpleDataEntryItem.h"

namespace healthui {

class PVSimpleDataEntryPlainTextItem : public PVSimpleDataEntryItem {
  public:
    PVSimpleDataEntryPlainTextItem(std::string title,
                                   std::string key,
                                   std::optional<std::string> text,
                                   int64_t intention = 0);
    void didCreate() override;

    const std::optional<std::string>& text() const { return text_; }
    int64_t intention() const { return intention_; }

    // PVSimpleDataEntryItem:
    base::Value formattedKeyAndValue() const override;

  protected:
    std::string displayText() const override { return text_.value_or(""); }
    bool isTyped() const override { return true; }

  private:
    void textChanged();

    std::optional<std::string> text_;
    int64_t intention_;
};

}  // namespace healthui
