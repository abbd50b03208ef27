/*
 * Pairs a header with an attributed detail text, both fixed at construction apart from assignment
 * of a whole section; plain detail text is wrapped on the way in.
 */
#pragma once
// One labelled value of a sleep panel: a small header above its detail. A
// value; it has no empty form.

#include <string>

#include "base/AttributedString.h"

class VLSleepDetailSection {
  public:
    // Code that has no section yet needs an optional or a container, and calls such as resize() on
    // a vector of sections won't compile.
    VLSleepDetailSection() = delete;
    VLSleepDetailSection(std::string headerText, base::AttributedString attributedDetailText)
        : headerText_(std::move(headerText)),
          attributedDetailText_(std::move(attributedDetailText)) {}

    static VLSleepDetailSection sectionWithHeaderText(std::string headerText,
                                                      const std::string& detailText) {
        // The braces call the two-argument constructor, which therefore has to stay non-explicit.
        return {std::move(headerText), base::AttributedString(detailText)};
    }
    static VLSleepDetailSection sectionWithHeaderText(std::string headerText,
                                                      base::AttributedString attributedDetailText) {
        return {std::move(headerText), std::move(attributedDetailText)};
    }

    const std::string& headerText() const { return headerText_; }
    const base::AttributedString& attributedDetailText() const { return attributedDetailText_; }

  private:
    std::string headerText_;
    base::AttributedString attributedDetailText_;
};
