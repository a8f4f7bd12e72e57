#include "core/framework/wildcard.h"

#include <gtest/gtest.h>

namespace cd {
namespace {

TEST(Wildcard, MatchesLikeTheFileSystemsListing) {
    struct Case {
        std::u16string_view name, pattern;
        bool matches;
    };
    for (const Case& c :
         {Case{u"a.jpg", u"*.jpg", true}, Case{u"P1.JPG", u"*.jpg", true},
          Case{u".hidden.jpg", u"*.jpg", true}, Case{u".jpg", u"*.jpg", true},
          Case{u"a.jpeg", u"*.jpg", false}, Case{u"a.jpg.txt", u"*.jpg", false},
          Case{u"a.jpg.jpg", u"*.jpg", true}, Case{u"ab.jpg", u"a?.jpg", true},
          Case{u"a.jpg", u"a?.jpg", false}, Case{u"x", u"**", true}, Case{u"", u"*", true},
          Case{u"", u"?", false}, Case{u"\u0424.jpg", u"\u0444.jpg", false},  // only ASCII folds
          Case{u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", u"*a*a*a*a*a*a*c", false}}) {
        EXPECT_EQ(matchesWildcardIgnoringAsciiCase(c.name, c.pattern), c.matches)
            << std::string(c.name.begin(), c.name.end());
    }
}

}  // namespace
}  // namespace cd
