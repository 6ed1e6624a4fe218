// A whole played day replayed from its committed script (tests/game/replay/day_all_stations.txt):
// orders from every serving station, the cook's jobs, the potato cutter and fryer, the end of day and
// the leave button. Every payment is recomputed from its order's deliveries and ratings, and the
// day's figures and the save are compared with day_all_stations.expect.
//
// Re-recording, after a deliberate change of behaviour (review the diff of the .expect by hand):
//   KAVRASTO_REPLAY_RECORD=1 build/tests/test_game --gtest_filter='ReplayDay.*Expectations*'
// plays the day again with the autoplayer (tests/game/replay/autoplay.*), writes the script, then
// replays it and writes the expectations. KAVRASTO_REPLAY_RECORD=expect writes only the .expect.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "content/asset_indices.h"
#include "game/board/coin_pieces.h"
#include "runner/core/instance.h"
#include "runner/core/variable_names.h"
#include "runner/shell/input_recorder.h"
#include "tests/game/kitchen_fixture.h"
#include "tests/game/replay/autoplay.h"

namespace VH_UNITY_ID {

namespace {

const std::filesystem::path kFolder = std::filesystem::path(VH_CONTENT_DIR) / ".." / "tests" / "game" / "replay";
const std::filesystem::path kScript = kFolder / "day_all_stations.txt";
const std::filesystem::path kExpect = kFolder / "day_all_stations.expect";

// The script is in the 1600 x 780 room's units, every position a multiple of 10, so a window of the
// kitchen's shape at a fifth of its size sees the same room points: the replay runs there, as a day
// of 9000+ steps at full size on the software renderer would take CI about twelve minutes. No pixel
// is looked at, so it runs on the null device.
constexpr char kTestWindow[] = "window 320 156\ndevice null";

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
void Write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
}
std::string Mode() {
    const char* m = std::getenv("KAVRASTO_REPLAY_RECORD");
    return m ? m : "";
}

// The script with its window line replaced, and with `drop` lines ("press ...") left out.
std::string Prepared(const std::string& script, const std::string& drop = "", const std::string& window = kTestWindow) {
    std::istringstream in(script);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("window ", 0) == 0) line = window;
        if (!drop.empty() && line.rfind(drop, 0) == 0) continue;
        out += line + "\n";
    }
    return out;
}

std::string Number(double d) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", d);
    return text;
}

double At(CInstance* i, const char* name, int index) {
    LocalValue v = vhl::ReadIndex(i, Code_Variable_Find(name), index);
    return RValue_ToReal(v.get());
}

// One paid order as its balloon held it when it paid.
struct Paid {
    int step;
    double place, coins;
    double n[6];      // items per kind, 1 sandwich .. 5 kibbeh
    double rate[3];   // [1], [2]: the sandwiches' ratings
};

// The payment of an order from its deliveries and ratings: item prices, rating points over the
// leave-out divisor, the wall decoration's raise, rounded, never below 0.
double Payment(const Paid& p, double upDont, double upBg) {
    const double price[6] = {0, 0, 6, 6, 4, 4};
    double coins = 0;
    for (int k = 2; k <= 5; ++k) coins += price[k] * p.n[k];
    const double divisor = upDont == 2 ? 6 : upDont == 1 ? 9 : 12;
    if (p.n[1] == 1) coins += p.rate[1] / divisor;
    if (p.n[1] == 2) coins += (p.rate[1] + p.rate[2]) / divisor;
    if (coins < 0) return 0;
    const double factor = upBg == 2 ? 1.5 : upBg == 1 ? 1.25 : 1;
    return std::nearbyint(coins * factor);  // the runner's round: halves to even
}

class ReplayDay : public KitchenTest {
protected:
    // `sameDay` false: a window of another shape, where the day goes its own way (below).
    void PlayAndCheck(const std::string& window, bool sameDay = true);
    // Runs the script a step at a time, noting each order as it pays (its balloon's mode turns 2).
    void Run(const std::string& script) {
        std::istringstream in(script);
        std::string error;
        for (std::string line; std::getline(in, line);) {
            ASSERT_TRUE(K().RunScript(line, &error)) << error << ": " << line;
            if (!K().Booted() || K().Room() != 2) continue;
            Notice();
        }
    }
    // A variable not set yet reads as NaN.
    double Safe(CInstance* i, const char* name) {
        try {
            return i ? K().Var(i, name) : K().Global(name);
        } catch (...) {
            return NAN;
        }
    }
    void Notice() {
        if (const double today = Safe(nullptr, "coins_today"); !std::isnan(today)) m_coinsToday = today;
        // The takings at the clock's last tick, and what the end-of-day coin shows when it is made.
        if (m_atTimeout < 0 && !K().Instances(asset::obj_timeout).empty()) m_atTimeout = m_coinsToday;
        if (m_coinShown < 0 && !K().Instances(asset::obj_timeout_coin).empty()) m_coinShown = m_coinsToday;
        // The end-of-day paper's count of paying customers.
        for (CInstance* paper : K().Instances(asset::obj_timeout_paper)) m_zbayenToday = Safe(paper, "zbn");
        NoticeCoins();
        for (CInstance* o : K().Instances(asset::obj_order)) {
            // A balloon that closes unpaid (its customer gone) has no coins.
            if (Safe(o, "mode") != 2 || std::isnan(Safe(o, "coins")) || m_seen.count(o->id)) continue;
            m_seen.insert(o->id);
            Paid p{K().Steps(), Safe(o, "to"), Safe(o, "coins"), {}, {}};
            for (int kind = 1; kind <= 5; ++kind) {
                const std::string n = "o" + std::to_string(kind) + "n";
                p.n[kind] = Safe(o, n.c_str());
            }
            for (int s = 1; s <= 2; ++s) p.rate[s] = p.n[1] >= s ? At(o, "rate", s) : 0;
            m_paid.push_back(p);
        }
    }
    // Every thrown coin from the counter top to its end: one that leaves on its way to the counter
    // (mode 3) has been added to the takings; one that leaves from anywhere else is lost.
    void NoticeCoins() {
        std::map<int32_t, Coin> now;
        for (CInstance* c : K().Instances(asset::obj_coin_fly))
            now[c->id] = {coins::ValueOf(Safe(c, "sprite_index")), Safe(c, "mode"), K().Steps()};
        for (const auto& [id, coin] : m_coins) {
            if (now.count(id)) continue;
            if (coin.mode == 3) {
                m_gathered += coin.worth;
            } else {
                m_lost += coin.worth;
                m_lostAt.push_back(K().Steps());
            }
        }
        m_coins = std::move(now);
    }
    // "step" lines carry the steps: the script's own steps run through Run's notice between lines,
    // so a long "step n" is cut into single steps here.
    static std::string SingleSteps(const std::string& script) {
        std::istringstream in(script);
        std::string out;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("step ", 0) == 0)
                for (int n = std::atoi(line.c_str() + 5); n > 0; --n) out += "step 1\n";
            else
                out += line + "\n";
        }
        return out;
    }

    int FirstStep(const std::string& text) {
        const std::vector<std::string> lines = K().Lines(text);
        return lines.empty() ? -1 : std::atoi(lines[0].c_str());
    }
    std::map<std::string, std::string> Save() {
        std::map<std::string, std::string> values;
        std::istringstream in(Read(SaveFile()));
        for (std::string line; std::getline(in, line);)
            if (const size_t eq = line.find('='); eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
        return values;
    }

    double m_coinsToday = 0, m_zbayenToday = -1, m_atTimeout = -1, m_coinShown = -1;
    std::set<int32_t> m_seen;
    std::vector<Paid> m_paid;
    struct Coin {
        double worth, mode;
        int step;
    };
    std::map<int32_t, Coin> m_coins;
    double m_gathered = 0, m_lost = 0;
    std::vector<int> m_lostAt;
};

// The day in a window of `window` ("window w h", and "device null" where no pixel is looked at).
void ReplayDay::PlayAndCheck(const std::string& window, bool sameDay) {
    std::vector<std::string> played;
    if (Mode() == "1" && window == kTestWindow) {
        // The autoplayer plays the day; the recorder writes what it did, as a person's day would be.
        kitchen::Harness player(Scratch() / "player");
        player.Window(320, 156);
        player.NullDevice(false);
        replay::StartDay(player);
        std::string error;
        ASSERT_TRUE(InputRecorder_Start(kScript.string(),
                                        "# A day of every station, played by the autoplayer (tests/game/replay/autoplay.cpp)\n"
                                        "# and written by the input recorder. Re-record: see tests/game/integration/replay_test.cpp.\n" +
                                            replay::DayHeader(),
                                        &error))
            << error;
        replay::PlayDay(player);
        InputRecorder_Stop();
        played = player.Record();
    }
    const std::string script = Read(kScript);
    ASSERT_FALSE(script.empty()) << kScript;
    Run(SingleSteps(Prepared(script, "", window)));
    if (!played.empty()) {
        // The recording must replay the day the autoplayer played.
        size_t same = 0;
        while (same < played.size() && same < K().Record().size() && played[same] == K().Record()[same]) ++same;
        ASSERT_EQ(same, played.size()) << "the replay parts from the played day at: "
                                       << (same < K().Record().size() ? K().Record()[same] : "(end)") << " / "
                                       << (same < played.size() ? played[same] : "(end)");
    }

    // The stations: each serving object completed an order; the cook's four jobs, the potato and the fryer.
    std::string summary;
    const double upDont = Safe(nullptr, "up_dont"), upBg = Safe(nullptr, "up_bg");
    double sum = 0;
    int paying = 0;
    for (const Paid& p : m_paid) {
        EXPECT_EQ(p.coins, Payment(p, upDont, upBg)) << "the order paid at step " << p.step;
        sum += p.coins;
        if (p.coins > 0) ++paying;
        summary += "paid step " + std::to_string(p.step) + " place " + Number(p.place) + " sandwiches " + Number(p.n[1]) +
                   " fries " + Number(p.n[2]) + " cola " + Number(p.n[3]) + " juice " + Number(p.n[4]) + " kibbeh " +
                   Number(p.n[5]) + " ratings " + Number(p.rate[1]) + " " + Number(p.rate[2]) + " coins " +
                   Number(p.coins) + "\n";
    }
    double kinds[6] = {};
    for (const Paid& p : m_paid)
        for (int k = 1; k <= 5; ++k) kinds[k] += p.n[k];
    if (sameDay) {
        EXPECT_GT(kinds[1], 0) << "no sandwich served";
        EXPECT_GT(kinds[2], 0) << "no fries bag served";
        EXPECT_GT(kinds[3], 0) << "no cola cup served";
        EXPECT_GT(kinds[4], 0) << "no juice glass served";
        EXPECT_GT(kinds[5], 0) << "no kibbeh plate served";
    }
    EXPECT_EQ(K().Lines(" create obj_coins_control ").size(), size_t(paying));
    for (const char* job : {"obj_kbsh_m5lal", "obj_kbsh_mayo", "obj_juice_add", "obj_kibbeh_add"})
        EXPECT_FALSE(K().Lines(std::string(" create ") + job + " ").empty()) << "the cook's job " << job << " never ran";
    EXPECT_FALSE(K().Lines(" create obj_patata_cuts ").empty()) << "no potato cut";
    EXPECT_FALSE(K().Lines(" create obj_fryer_bubbles ").empty()) << "the fryer never ran";

    // The end of day: the clock's last tick, the coin 281 steps later, the board after the leave button.
    const int clock = FirstStep(" create obj_oclock ");
    const int timeout = FirstStep(" create obj_timeout ");
    ASSERT_GT(timeout, 0) << "the day did not end";
    EXPECT_EQ(timeout, clock + 9000);
    // Step 277 of the end-of-day timeline (its chained alarms run as the profiles test explains).
    EXPECT_EQ(FirstStep(" create obj_timeout_coin "), timeout + 277);
    const int leave = FirstStep(" room 5");
    EXPECT_GT(leave, timeout);
    EXPECT_GT(FirstStep(" room 7"), leave);
    // Coins count once gathered: those still on their way at the freeze (the step after the clock's
    // last tick) arrive, those resting or falling there are taken away, and none is lost before.
    EXPECT_LE(m_atTimeout, sum);
    EXPECT_EQ(m_gathered + m_lost, sum) << "every paid coin is gathered or left at the day's end";
    EXPECT_EQ(m_coinsToday, m_gathered);
    for (int at : m_lostAt) EXPECT_GT(at, timeout) << "a coin vanished before the day's end";
    EXPECT_EQ(m_zbayenToday, paying);
    summary += "coins_today " + Number(sum) + "\n";
    summary += "coins left on the counter at the day's end " + Number(m_lost) + "\n";
    // The end of day's prize joins the takings the coin shows and the save counts.
    summary += "coins_today shown by the coin " + Number(m_coinShown) + "\n";
    summary += "coins_today at the leave button " + Number(m_coinsToday) + "\n";

    const std::map<std::string, std::string> save = Save();
    auto saved = [&](const char* key) {
        const auto at = save.find(key);
        return at == save.end() ? std::string("(none)") : at->second;
    };
    EXPECT_EQ(saved("day"), "3");
    EXPECT_EQ(saved("time"), "154");
    EXPECT_EQ(saved("coins"), Number(100 + m_coinsToday));
    EXPECT_EQ(save.count("coins_today"), 0u);
    for (const char* level : {"up_heater", "up_fries", "up_fryer", "up_patata", "up_cola", "up_cup", "up_debs",
                              "up_paket", "up_knife", "up_fill", "up_dont", "up_wasa3", "up_juice", "up_kibbeh"}) {
        const size_t set = script.find(std::string("set global.") + level + " ");
        ASSERT_NE(set, std::string::npos) << level;
        EXPECT_EQ(saved(level), Number(std::atof(script.c_str() + script.find(' ', set + 4) + 1))) << level;
        summary += std::string("save ") + level + " " + saved(level) + "\n";
    }
    for (const char* key : {"day", "time", "coins"}) summary += std::string("save ") + key + " " + saved(key) + "\n";
    summary += "paying customers " + std::to_string(paying) + "\n";

    if (!Mode().empty() && window == kTestWindow) Write(kExpect, summary);
    if (sameDay) {
        EXPECT_EQ(summary, Read(kExpect));
    }
}

TEST_F(ReplayDay, AllStationsDayMeetsItsExpectations) { PlayAndCheck(kTestWindow); }

// The same room-space presses from windows of the kitchen's shape at other sizes: each lands inside
// the area it was recorded on, so the day goes the same way.
TEST_F(ReplayDay, TheDayMeetsItsExpectationsAt800x390) { PlayAndCheck("window 800 390\ndevice null"); }
TEST_F(ReplayDay, TheDayMeetsItsExpectationsAt1920x936) { PlayAndCheck("window 1920 936\ndevice null"); }
// A taller shape shows more room above: the coin counter sits higher, the coins fly longer, and their
// landing sounds draw from the game's random numbers at other steps, so the customers that follow
// differ and the recorded presses no longer fit. Every payment and every coin must still add up.
TEST_F(ReplayDay, EveryCoinAddsUpAt1920x1080) { PlayAndCheck("window 1920 1080\ndevice null", false); }

}  // namespace

namespace {

TEST_F(ReplayDay, TwoRunsMakeByteIdenticalRecords) {
    const std::string script = Prepared(Read(kScript));
    ASSERT_FALSE(script.empty()) << kScript;
    std::string error;
    ASSERT_TRUE(K().RunScript(script, &error)) << error;
    const std::vector<std::string> first = K().Record();
    Restart();
    kitchen::Harness again(Scratch() / "again");
    ASSERT_TRUE(again.RunScript(script, &error)) << error;
    EXPECT_TRUE(again.Errors().empty());
    ASSERT_EQ(first.size(), again.Record().size());
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], again.Record()[i]) << "record line " << i;
}

TEST_F(ReplayDay, WithoutItsPressesTheDayPaysNoOrder) {
    const std::string script = Prepared(Read(kScript), "press ");
    ASSERT_FALSE(script.empty()) << kScript;
    std::string error;
    ASSERT_TRUE(K().RunScript(script, &error)) << error;
    EXPECT_FALSE(K().Lines(" create obj_timeout ").empty()) << "the day did not end";
    EXPECT_TRUE(K().Lines(" create obj_coins_control ").empty());
    EXPECT_TRUE(K().Lines(" create obj_sandwich ").empty());
}

}  // namespace
}  // namespace VH_UNITY_ID
