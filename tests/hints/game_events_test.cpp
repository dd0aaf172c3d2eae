/*
 * Feeds hint tables to CGameEvents and follows the pages out again. Table text becomes records for
 * timed, bonus, caption, coin and letter hints; game events then queue pages that PopHint hands
 * out, while GetCaptionHint returns its page directly. Which bonus, coin and letter hints were
 * shown is kept in hints.dat, so WriteHints in one object and a later load in another stand for a
 * restart. The help option sits in the shared pGameProperty object and gates the events.
 */
#include "hints/game_events.h"

#include <gtest/gtest.h>

#include <string>

#include "assets/resources.h"
#include "core/log.h"
#include "resources/pack.h"
#include "resources/pack_writer.h"
#include "save/game_property.h"
#include "save/player_files.h"

namespace {

// The expected log text carries the message twice, first in quotes and then plain, and must agree
// letter for letter with what LoadGameEvents logs.
const char* const NO_TABLE = "\"WARNIMG: Can't open HELP\\game_events_table.txt\" : WARNIMG: Can't open HELP\\game_events_table.txt";

// Joins lines with the table's CR LF.
std::string Table(std::initializer_list<const char*> lines) {
  // The last line gets its CR LF too, so a table without a final line end has to be written by
  // hand, as the line-end test does.
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

// Passing the size along with the pointer lets zero bytes inside the text reach the parser.
void Load(CGameEvents& events, const std::string& text) { events.LoadEventsTable(text.data(), text.size()); }

// Takes pages until PopHint returns an empty string, its answer for an empty queue, so the queue
// is empty afterwards.
std::vector<std::string> Drain(CGameEvents& events) {
  std::vector<std::string> pages;
  for (std::string page = events.PopHint(); !page.empty(); page = events.PopHint()) pages.push_back(page);
  return pages;
}

class GameEventsTest : public PlayerFolderTest {
protected:
  void TearDown() override {
    // The option outlives the test object; without this, a test that switches help off would
    // silence the hints of the tests after it.
    pGameProperty->SetHelpEnabled(true);
    PlayerFolderTest::TearDown();
  }

  // Loads the table through an others pack, as start-up does.
  void LoadThroughPack(CGameEvents& events, const std::string& table) {
    // The table is the second entry, so it has to be found by name and not by position. A failed
    // ASSERT in this helper leaves the helper only; the calling test runs on.
    CPackWriter writer;
    writer.Add("HELP\\other.txt", std::string_view("x"));
    writer.Add("HELP\\game_events_table.txt", std::string_view(table));
    std::vector<uint8_t> bytes = writer.Build();
    CPack others;
    ASSERT_TRUE(others.LoadFromMemory(bytes.data(), bytes.size(), "others.pack"));
    events.LoadGameEvents(&others);
  }
};

TEST_F(GameEventsTest, TableLinesFollowTheKeywordRules) {
  CGameEvents events;
  // The page is the fourth token of a line, or the fifth for aftertime, whose delay takes one more
  // column. Tokens after the page are ignored, as the line for timed_b shows.
  Load(events, Table({
                   "aftertimeX 2 30000 lbl timed_a",     // a longer token still matches
                   "aftertime 2 100 lbl",                // four tokens: too few
                   "aftertime 2 200 lbl timed_b extra",  // accumulates after timed_a
                   "aftertime 0 200 lbl timed_zero",     // level 0
                   "aftertime 3 -5 lbl timed_neg",       // delay below 1
                   "takebonus 3 bomb3 bonus_first",
                   "takebonus 3 bomb3 bonus_second",  // the first record counts
                   "takebonus 4x lbl bonus_atoi",     // atoi reads the leading digits
                   "takebonus x4 lbl bonus_none",     // no digits: 0, ignored
                   "takebonus -2 lbl bonus_neg",
                   "beforecaption 5 lbl caption_first",
                   "beforecaption 5 lbl caption_second",
                   "beforecaption 6 lbl",  // too few
                   "  beforecaption \t 7\t\tlbl   caption_spaced  ",
                   "takecoin 1 2 coin_first",
                   "takecoin 9 9 coin_second",  // a later line replaces it
                   "takeletter\t1\t2\tletter_tabs",
                   "TAKECOIN 1 2 coin_upper",  // keywords are case-sensitive
                   "takecoi 1 2 coin_short",   // shorter than the keyword
                   "",
                   "garbage line here now",
               }));

  const auto& timed = events.GetTimedHints();
  // This counts levels, not hints: both kept records share level 2, in table order.
  ASSERT_EQ(timed.size(), 1u);
  ASSERT_EQ(timed.at(2).size(), 2u);
  EXPECT_EQ(timed.at(2)[0].page, "timed_a");
  EXPECT_EQ(timed.at(2)[0].delay, 30000);
  EXPECT_EQ(timed.at(2)[1].page, "timed_b");
  EXPECT_EQ(timed.at(2)[1].label, "lbl");

  const auto& bonus = events.GetBonusHints();
  ASSERT_EQ(bonus.size(), 2u);
  EXPECT_EQ(bonus.at(3).page, "bonus_first");
  EXPECT_EQ(bonus.at(4).page, "bonus_atoi");
  // The flags are indexed by item code, so the highest kept code, 4, needs five of them, for codes
  // 0 to 4.
  EXPECT_EQ(events.GetBonusShown().size(), 5u);

  const auto& caption = events.GetCaptionHints();
  ASSERT_EQ(caption.size(), 2u);
  EXPECT_EQ(caption.at(5).page, "caption_first");
  EXPECT_EQ(caption.at(7).page, "caption_spaced");

  // Coin and letter hints have one page each for the whole game, so the last valid line wins,
  // whereas bonus and caption records keep the first line for their number.
  EXPECT_EQ(events.GetCoinPage(), "coin_second");
  EXPECT_EQ(events.GetLetterPage(), "letter_tabs");
}

TEST_F(GameEventsTest, LinesEndOnlyAtCarriageReturnLineFeedOrAfter256Characters) {
  struct Case {
    std::string text;
    std::string coinPage;
  };
  // With 255 spaces the CR is the 256th character and the LF falls beyond the limit. The pair must
  // still count as one line end: a leftover LF would stick to the next token, and takecoin would
  // not be recognised.
  const std::string pad255(255, ' ');
  const Case cases[] = {
      {"takecoin 1 2 last", "last"},                               // no CR LF at the end
      {"takecoin 1 2 a\ntakeletter 1 2 b\r\n", "a\ntakeletter"},  // a lone LF is no line end
      {"takecoin 1 2 a\rb\r\n", "a\rb"},                           // nor a lone CR
      {std::string(256, ' ') + "takecoin 1 2 next", "next"},       // 256 characters end a line
      {pad255 + "\r\ntakecoin 1 2 after", "after"},
      // A token across the cut is split in two: neither half is a keyword.
      {std::string(250, ' ') + "takecoin 1 2 lost\r\n", ""},
      // The table is not a C string: a zero byte is just a character.
      {std::string("takecoin 1 2 a\0b", 16), std::string("a\0b", 3)},
  };
  // In the case with 250 spaces the first line ends after "takeco" and the next begins with "in",
  // so no page is stored. The explicit lengths 16 and 3 keep the zero byte in the strings, which a
  // plain literal would cut off there.
  for (const Case& c : cases) {
    CGameEvents events;
    Load(events, c.text);
    EXPECT_EQ(events.GetCoinPage(), c.coinPage) << c.text.size();
  }
}

TEST_F(GameEventsTest, NumbersReadLikeAtoi) {
  struct Case {
    const char* token;
    bool kept;
    int32_t key;
  };
  const Case cases[] = {
      {"12", true, 12},        {"+12", true, 12},     {"12abc", true, 12}, {"007", true, 7},
      {"abc", false, 0},       {"-12", false, 0},     {"0", false, 0},     {"2147483647", true, 2147483647},
      {"99999999999", true, 2147483647},  // saturates instead of overflowing
      {"\n12", true, 12},     {"\v\f\r+7", true, 7},  // leading white space is skipped
      {"\n-3", false, 0},     {"1\n2", true, 1},
  };
  for (const Case& c : cases) {
    CGameEvents events;
    // The token stands in the number column, where a value below 1 drops the line. A line feed or
    // vertical tab does not separate tokens, so it reaches the number reader as part of the token.
    Load(events, std::string("beforecaption ") + c.token + " lbl page");
    ASSERT_EQ(events.GetCaptionHints().size(), c.kept ? 1u : 0u) << c.token;
    if (c.kept) {
      // The assertion above leaves exactly one record, so the first key is the one just read.
      EXPECT_EQ(events.GetCaptionHints().begin()->first, c.key) << c.token;
    }
  }
}

TEST_F(GameEventsTest, ItemCodesBeyondAByteAreRejected) {
  CLogCapture log;
  CGameEvents events;
  Load(events, Table({"takebonus 255 lbl last_code", "takebonus 256 lbl too_big", "takebonus 2000000000 lbl huge"}));
  EXPECT_EQ(events.GetBonusHints().size(), 1u);
  // Code 255 needs flags 0 to 255. The two rejected lines add one log line each and must not
  // enlarge the flags, or code 2000000000 would ask for some two billion of them.
  EXPECT_EQ(events.GetBonusShown().size(), 256u);
  EXPECT_EQ(log.Count("takebonus item code"), 2);
}

TEST_F(GameEventsTest, HooksQueueEachHintOnceInOrder) {
  CGameEvents events;
  Load(events, Table({
                   "takebonus 1 bomb1 page_bomb",
                   "takecoin 0 0 page_coin",
                   "takeletter 0 0 page_letter",
                   "beforecaption 5 lbl page_caption",
                   "aftertime 2 30000 lbl page_30s",
                   "aftertime 2 10000 lbl page_10s",
               }));
  EXPECT_EQ(events.PopHint(), "");

  events.OnTakeBonus(1);
  events.OnTakeBonus(1);
  // Only codes 0 and 1 have flags here, so code 2 lies past their end and must be passed over
  // without touching them.
  events.OnTakeBonus(2);  // no hint for this item
  events.OnTakeCoin();
  events.OnTakeCoin();  // a coin that expires unpicked goes the same way
  events.OnTakeLetter();
  events.OnTakeLetter();
  EXPECT_EQ(Drain(events), (std::vector<std::string>{"page_bomb", "page_coin", "page_letter"}));
  EXPECT_EQ(events.GetBonusShown()[1], 1);
  EXPECT_EQ(events.IsCoinShown(), 1);
  EXPECT_EQ(events.IsLetterShown(), 1);

  // Caption pages bypass the queue: the first request returns the page, and later ones, like those
  // for an unknown caption, return an empty string.
  EXPECT_EQ(events.GetCaptionHint(5), "page_caption");
  EXPECT_EQ(events.GetCaptionHint(5), "");
  EXPECT_EQ(events.GetCaptionHint(6), "");

  // The comparison is strict: a delay of 10000 is still waiting at 10000 and due at 10001.
  events.CheckTime(2, 10000);  // not yet: the delay must be passed
  EXPECT_EQ(events.GetQueueSize(), 0u);
  events.CheckTime(3, 50000);  // another level
  EXPECT_EQ(events.GetQueueSize(), 0u);
  events.CheckTime(2, 10001);
  events.CheckTime(2, 30001);
  events.CheckTime(2, 90000);
  // Pages come out in the order their delays passed, not in table order, where the 30000 line
  // stands first. The check at 90000 adds nothing, since both were already shown.
  EXPECT_EQ(Drain(events), (std::vector<std::string>{"page_10s", "page_30s"}));
}

TEST_F(GameEventsTest, HelpOptionGatesEveryEvent) {
  CGameEvents events;
  Load(events, Table({"takebonus 1 b page_bomb", "takecoin 0 0 page_coin", "takeletter 0 0 page_letter",
                      "beforecaption 5 lbl page_caption", "aftertime 2 100 lbl page_timed"}));
  // An event that arrives while help is off must leave its hint unmarked; otherwise the hint would
  // be lost once help is switched on again.
  pGameProperty->SetHelpEnabled(false);
  events.OnTakeBonus(1);
  events.OnTakeCoin();
  events.OnTakeLetter();
  events.CheckTime(2, 1000);
  EXPECT_EQ(events.GetCaptionHint(5), "");
  EXPECT_EQ(events.GetQueueSize(), 0u);
  EXPECT_EQ(events.IsCoinShown(), 0);

  // Switched on later, events from then on show their hints.
  pGameProperty->SetHelpEnabled(true);
  EXPECT_EQ(events.GetCaptionHint(5), "page_caption");
  events.OnTakeCoin();
  events.CheckTime(2, 1000);
  // The bonus page is absent because the earlier pickup was not stored for later, and no bonus is
  // taken after the switch.
  EXPECT_EQ(Drain(events), (std::vector<std::string>{"page_coin", "page_timed"}));
}

TEST_F(GameEventsTest, ShownHintsSurviveARestartAndCaptionsDoNot) {
  const std::string table = Table({"takebonus 1 bomb1 page_bomb", "takebonus 3 bomb3 page_bomb3",
                                   "takecoin 0 0 page_coin", "beforecaption 5 lbl page_caption"});
  {
    // The folder holds no hints.dat yet, so this run starts with nothing shown.
    CGameEvents run;
    LoadThroughPack(run, table);
    run.OnTakeBonus(1);
    run.OnTakeCoin();
    EXPECT_EQ(run.GetCaptionHint(5), "page_caption");
    EXPECT_EQ(Drain(run), (std::vector<std::string>{"page_bomb", "page_coin"}));
    run.WriteHints();
  }
  // format 0, coin 1, letter 0, n = 4, flags of codes 0 to 3.
  EXPECT_EQ(ReadBytes("hints.dat"), (Bytes{0x00, 0x01, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00}));

  CGameEvents restarted;
  // This call reads hints.dat as well as the table, so bonus 1 and the coin stay silent. Bonus 3
  // was saved as not shown and still appears; captions have no field in the file and start afresh.
  LoadThroughPack(restarted, table);
  restarted.OnTakeBonus(1);
  restarted.OnTakeCoin();
  EXPECT_EQ(restarted.GetQueueSize(), 0u);
  restarted.OnTakeBonus(3);
  EXPECT_EQ(restarted.PopHint(), "page_bomb3");
  EXPECT_EQ(restarted.GetCaptionHint(5), "page_caption");
}

TEST_F(GameEventsTest, MissingTableWarnsAndKeepsWhatWasHeld) {
  WriteBytes("hints.dat", {0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00});
  CGameEvents events;
  Load(events, Table({"beforecaption 5 lbl page_caption"}));
  CLogCapture log;
  // The cast picks the overload for a pack; a bare nullptr would fit the one for CResources
  // equally well.
  events.LoadGameEvents(static_cast<const CPack*>(nullptr));
  EXPECT_TRUE(log.Contains(NO_TABLE));
  EXPECT_EQ(events.IsCoinShown(), 1);  // hints.dat was still read
  EXPECT_EQ(events.GetCaptionHints().size(), 1u);

  log.Clear();
  LoadThroughPack(events, "");  // an empty entry is as good as none
  EXPECT_TRUE(log.Contains(NO_TABLE));

  log.Clear();
  CPackWriter writer;
  // Only the capital G differs from the expected name, and that is enough for the table to count
  // as missing.
  writer.Add("HELP\\Game_events_table.txt", std::string_view("takecoin 1 2 p"));  // names match exactly
  std::vector<uint8_t> bytes = writer.Build();
  CPack others;
  ASSERT_TRUE(others.LoadFromMemory(bytes.data(), bytes.size(), "others.pack"));
  events.LoadGameEvents(&others);
  EXPECT_TRUE(log.Contains(NO_TABLE));
  EXPECT_EQ(events.GetCoinPage(), "");
}

TEST_F(GameEventsTest, HintsFileRoundTripsACountHoldingALineFeed) {
  CGameEvents events;
  Load(events, Table({"takebonus 9 lbl page_nine", "takeletter 0 0 page_letter"}));
  ASSERT_EQ(events.GetBonusShown().size(), 10u);
  events.OnTakeBonus(9);
  events.OnTakeLetter();
  events.WriteHints();
  // The count 10 is byte 0x0A, which is stored as 0D 0A, making the file 18 bytes long instead of
  // 17. A reader that did not fold the pair back would see a count of 0x0A0D, or 2573, and start
  // the flags one byte off.
  Bytes expected = {0x00, 0x00, 0x01, 0x0D, 0x0A, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  EXPECT_EQ(ReadBytes("hints.dat"), expected);
  EXPECT_EQ(Entries(), std::vector<std::string>{"hints.dat"});

  CGameEvents reread;
  // No table is loaded here, so the number of flags as well as their values must come from the
  // file.
  reread.ReadHints();
  EXPECT_EQ(reread.GetBonusShown(), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(reread.IsLetterShown(), 1);
  EXPECT_EQ(reread.IsCoinShown(), 0);
}

TEST_F(GameEventsTest, BadHintsFilesReadWhatTheyHold) {
  struct Case {
    const char* what;
    Bytes file;
    uint8_t coin;
    uint8_t letter;
    std::vector<uint8_t> shown;
  };
  // Reading stops where the bytes end and keeps what came before. A count is only an upper limit:
  // five claimed flags with two present give two, and FF FF FF FF with three present gives three.
  // Flag bytes other than zero are stored as 1, so 0xFE reads back as 1.
  const Case cases[] = {
      {"empty", {}, 0, 0, {}},
      {"not format 0", {0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x01}, 0, 0, {}},
      {"only the coin", {0x00, 0x01}, 1, 0, {}},
      {"count cut short", {0x00, 0x01, 0x01, 0x02, 0x00}, 1, 1, {}},
      {"count past the end", {0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x01, 0x00}, 0, 0, {1, 0}},
      {"huge count", {0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x00, 0x01}, 0, 0, {1, 0, 1}},
      {"non-zero means shown", {0x00, 0x05, 0x00, 0x02, 0x00, 0x00, 0x00, 0xFE, 0x00}, 1, 0, {1, 0}},
      {"trailing bytes", {0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x01, 0x01}, 0, 0, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes("hints.dat", c.file);
    CGameEvents events;
    events.ReadHints();
    EXPECT_EQ(events.IsCoinShown(), c.coin);
    EXPECT_EQ(events.IsLetterShown(), c.letter);
    EXPECT_EQ(events.GetBonusShown(), c.shown);
  }
}

TEST_F(GameEventsTest, HintFlagsAfterTheTableStillGrowForTheItem) {
  // A hints file with fewer flags than the table's codes, read after the table.
  CGameEvents events;
  // The table makes seven flags, and reading a file with a count of 0 then replaces them with
  // none. Taking item 6 must therefore grow the list to seven again before its flag can be set.
  Load(events, Table({"takebonus 6 lbl page_six"}));
  WriteBytes("hints.dat", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
  events.ReadHints();
  ASSERT_TRUE(events.GetBonusShown().empty());
  events.OnTakeBonus(6);
  EXPECT_EQ(events.PopHint(), "page_six");
  ASSERT_EQ(events.GetBonusShown().size(), 7u);
  EXPECT_EQ(events.GetBonusShown()[6], 1);
}

TEST_F(GameEventsTest, FailedHintsWriteKeepsTheOldFile) {
  CGameEvents events;
  // Code 200 gives 201 flags, so the file takes 3 + 4 + 201 = 208 bytes and cannot fit under the
  // 100-byte limit set below.
  Load(events, Table({"takebonus 200 lbl p", "takecoin 0 0 c"}));
  events.WriteHints();
  Bytes before = ReadBytes("hints.dat");
  // Changes the coin flag, so a write that did go through would differ from the saved bytes.
  events.OnTakeCoin();
  {
    CFileSizeLimit full(100);
    events.WriteHints();
  }
  EXPECT_EQ(ReadBytes("hints.dat"), before);
  // The folder listing also shows that the failed write left no partial file beside the old one.
  EXPECT_EQ(Entries(), std::vector<std::string>{"hints.dat"});
}

TEST_F(GameEventsTest, StartUpTakesTheTableFromTheRegistrysOthersPack) {
  CTempDir dataRoot("zandrel-data");
  SetDataRoot(dataRoot.Path());
  CPackWriter menu;
  menu.Add("GFX\\INTERFACE\\x", std::string_view("x"));
  ASSERT_TRUE(menu.WriteFile("FX\\menu.pack"));
  CPackWriter others;
  others.Add("HELP\\game_events_table.txt", std::string_view(Table({"takecoin 0 0 page_coin"})));
  ASSERT_TRUE(others.WriteFile("FX\\others.pack"));
  {
    // Both objects end with this block, before the data root is changed again. Only others.pack
    // holds a table, so the coin page proves that the lookup went there.
    CResources resources;
    CGameEvents events;
    events.LoadGameEvents(&resources);
    EXPECT_EQ(events.GetCoinPage(), "page_coin");
  }
  SetDataRoot(std::string());

  CLogCapture log;
  CGameEvents events;
  // Without a registry the outcome is the same warning as without a pack.
  events.LoadGameEvents(static_cast<CResources*>(nullptr));
  EXPECT_TRUE(log.Contains(NO_TABLE));
}

// Uses the global object rather than a local one. The other tests here build their own, so nothing
// has been queued in it.
TEST(GameEventsStaticTest, TheProgramHasOneGameEventsObject) {
  ASSERT_NE(pGameEvents, nullptr);
  EXPECT_EQ(pGameEvents->PopHint(), "");
}

}  // namespace
