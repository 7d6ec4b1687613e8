// The store behind redirected posts: an outcome read back exactly and once, old ones ignored,
// add tokens used once, and nothing taken from a name that is not a token.
#include <gtest/gtest.h>
#include <utime.h>

#include <ctime>
#include <filesystem>

#include "hosts/app/PostRecords.h"
#include "tests/edit/EditFixture.h"

namespace vx::host::test {
namespace {

TEST(PostRecordsTest, AnOutcomeIsReadBackExactlyAndOnce) {
    vx::test::TempFolder dir{"outcomes"};
    const PostRecords store(dir.Path);
    PostOutcome outcome;
    // The literal is split after \x9F because a hex escape takes in every hex digit that follows,
    // and the "e" of the next word is one. The text mixes a backslash followed by n, a real CRLF,
    // a percent sign and quotes, so escaping that confuses any of them shows up below.
    outcome.ErrorText =
        "Line one\\nStra\xC3\x9F"
        "e 100% \"quoted\"\r\nbreak";
    outcome.ErrorGrids = {"Grid1", "Grid2"};
    outcome.Notice = "The changes were saved.";
    // The typed values hold "=", a space, "%20" and a tab, and the second ends in an empty value;
    // all must come back unchanged, not decoded.
    outcome.Typed = {{"Grid1", "GCELL_0_1=a b=c%20\td"}, {"Grid2", "GCELL_-1_2="}};
    const std::string token = store.Put(outcome);
    ASSERT_TRUE(PostRecords::IsToken(token)) << token;

    const std::optional<PostOutcome> taken = store.Take(token);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->ErrorText, outcome.ErrorText);
    EXPECT_EQ(taken->ErrorGrids, outcome.ErrorGrids);
    EXPECT_EQ(taken->Notice, outcome.Notice);
    EXPECT_EQ(taken->Typed, outcome.Typed);
    EXPECT_FALSE(store.Take(token)) << "a token is used once";
    // Take has to delete the file it read, and neither call may leave another one behind.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path));
}

TEST(PostRecordsTest, OldOutcomesAndNamesThatAreNoTokensGiveNothing) {
    vx::test::TempFolder dir{"oldoutcomes"};
    const PostRecords store(dir.Path);
    PostOutcome outcome;
    outcome.Notice = "old";
    const std::string token = store.Put(outcome);
    // Repeats the store's own file naming; if that changes, the utime call below fails first.
    const std::string file = dir.Path + "/vxgrid-outcome-" + token;
    // Backdates the file to 60 seconds past the limit instead of waiting, as the store judges age
    // by file time.
    const utimbuf old{std::time(nullptr) - PostRecords::kOutcomeSeconds - 60,
                      std::time(nullptr) - PostRecords::kOutcomeSeconds - 60};
    ASSERT_EQ(::utime(file.c_str(), &old), 0);
    EXPECT_FALSE(store.Take(token));
    // An expired outcome is deleted as well as ignored.
    EXPECT_FALSE(std::filesystem::exists(file));

    // The last name begins with a well-formed token, so a check of the start alone would let it
    // through.
    for (const char* name : {"", "../vxgrid-outcome-x", "0A1B2C3D-4E5F-4A7B-8C9D-0E1F2A3B4C5D/../x"})
        EXPECT_FALSE(store.Take(name)) << name;
    EXPECT_FALSE(store.Take("0A1B2C3D-4E5F-4A7B-8C9D-0E1F2A3B4C5D")) << "no post left it";
}

TEST(PostRecordsTest, AnAddTokenIsUsedOnce) {
    vx::test::TempFolder dir{"addtokens"};
    const PostRecords store(dir.Path);
    const std::string token = PostRecords::NewToken();
    EXPECT_TRUE(store.UseAddToken(token));
    EXPECT_FALSE(store.UseAddToken(token));
    EXPECT_TRUE(store.UseAddToken(PostRecords::NewToken()));
    // No token, or one of another form: the add goes on as without tokens.
    EXPECT_TRUE(store.UseAddToken(""));
    // Asked twice with the same answer: a malformed token is not recorded as used, unlike a real
    // one, whose second use gives false.
    EXPECT_TRUE(store.UseAddToken("../../etc/x"));
    EXPECT_TRUE(store.UseAddToken("../../etc/x"));
}

}  // namespace
}  // namespace vx::host::test
