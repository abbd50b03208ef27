#pragma once
// The info page's grid of ten statistics in two columns of label and value,
// between hairlines. Drawn, not built of labels: each pass measures all
// twenty texts and takes the largest fonts, from a start size by screen
// class downwards, that leave enough free width; below a threshold it first
// formats the prices with fewer fraction digits.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ui/views/View.h"

class Stock;

class StockMetadataGridView : public ui::View {
  public:
    static constexpr size_t kCount = 10;
    // The free width the four columns must leave.
    static constexpr double kMinimumSpareWidth = 30;
    // Length above which the reduced form drops fraction digits.
    static constexpr int kReducedLengthLimit = 8;

    struct FontFit {
        double valueFontSize = 0;
        double labelFontSize = 0;
        bool reducedFractionDigits = false;
        double spareWidth = 0;
        // Widest label and value of column 1, then of column 2.
        double labelWidth1 = 0, valueWidth1 = 0, labelWidth2 = 0, valueWidth2 = 0;
        int rounds = 0;
    };

    StockMetadataGridView();
    void didCreate() override;
    std::string className() const override { return "StockMetadataGridView"; }

    const std::array<std::string, kCount>& nameArray() const { return nameArray_; }
    const std::vector<std::string>& valueArray() const { return valueArray_; }
    void displayMetadataForStock(const std::shared_ptr<Stock>& stock);
    void updateValueStringsForStock(const std::shared_ptr<Stock>& stock,
                                    bool reducedFractionDigits);

    bool metadataUpdated() const { return metadataUpdated_; }
    void setMetadataUpdated(bool updated) { metadataUpdated_ = updated; }
    bool drawsBottomLine() const { return drawsBottomLine_; }
    void setDrawsBottomLine(bool draws) { drawsBottomLine_ = draws; }

    // The fonts for the current values at the width (may re-format the values).
    FontFit fitFonts(double width);

    // ui::View:
    void draw(gfx::Context& context, const gfx::Rect& dirtyRect) override;

  private:
    std::array<std::string, kCount> nameArray_;
    std::vector<std::string> valueArray_;
    std::shared_ptr<Stock> stock_;
    bool metadataUpdated_ = false;
    bool drawsBottomLine_ = false;
};
