/*
 * Runs a table of available tags and ordered preferences through preferredLocalizations and
 * compares the choice, which is at most one tag, spelled as in the available list.
 */
#include "base/LocaleMatcher.h"

#include <gtest/gtest.h>

namespace {

using Tags = std::vector<std::string>;

TEST(LocaleMatcher, PicksTheBestAvailableLocalisation) {
    struct Case {
        const char* name;
        Tags available;
        Tags preferences;
        Tags expected;
    };
    // "fr-FR" settles for "fr", and an unmatched "ja" gets the first entry, but having no
    // preferences yields nothing.
    const Case cases[] = {
        {"first preference matches", {"de", "en", "fr"}, {"fr-FR", "en"}, {"fr"}},
        {"later preference matches", {"de", "en"}, {"ja", "de-AT"}, {"de"}},
        {"region variant kept as spelled", {"en", "pt-BR", "pt-PT"}, {"pt-BR"}, {"pt-BR"}},
        {"no match falls back to the first", {"de", "fr"}, {"ja"}, {"de"}},
        {"no available", {}, {"en"}, {}},
        {"no preferences", {"de", "en"}, {}, {}},
        {"malformed tags are never chosen", {"de/../x", "en"}, {"de"}, {"en"}},
        {"only malformed tags", {"en?y"}, {"en"}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(base::preferredLocalizations(c.available, c.preferences), c.expected) << c.name;
}

}  // namespace
