#include "tests/game/replay/autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/asset_indices.h"
#include "runner/core/instance.h"

namespace replay {

namespace {

// Every station bought at level 0.
const std::pair<const char*, double> kGlobals[] = {
    {"day", 2},        {"coins", 100},    {"time", 150},     {"up_heater", 0}, {"up_fries", 0},
    {"up_fryer", 0},   {"up_patata", 0},  {"up_cola", 0},    {"up_cup", 0},    {"up_debs", 0},
    {"up_paket", 0},   {"up_knife", 0},   {"up_fill", 0},    {"up_dont", 0},   {"up_wasa3", 0},
    {"up_man", 0},     {"up_juice", 0},   {"up_kibbeh", 0}, {"up_thief", -1}};
constexpr uint32_t kSeed = 11;

// The day is over (the clock's last tick): the person stops working and waits for the leave button.
struct DayOver {};

// A room point on a multiple of 10 is a whole window pixel at a fifth (320 x 156), half (800 x 390)
// and 1.2 times (1920 x 936) the room's size; an odd multiple of 5 falls between two pixels at half.
double Snap(double v) { return 10 * std::round(v / 10); }

bool Trace() { return std::getenv("KAVRASTO_AUTOPLAY_TRACE") != nullptr; }

class Player {
public:
    Player(kitchen::Harness& k, int limit) : m_k(k), m_limit(limit) {}

    void Play() {
        try {
            for (;;) Work();
        } catch (const DayOver&) {
        } catch (...) {
            Log("stopped");
            for (const std::string& e : m_k.Errors()) Log(e.c_str());
            throw;
        }
        LetGo();
        Leave();
    }

private:
    // ---- reading the kitchen
    std::vector<CInstance*> All(int object) { return m_k.Instances(object); }
    CInstance* First(int object) {
        const std::vector<CInstance*> all = All(object);
        return all.empty() ? nullptr : all.front();
    }
    CInstance* Newest(int object) {
        CInstance* best = nullptr;
        for (CInstance* i : All(object))
            if (!best || i->id > best->id) best = i;
        return best;
    }
    // A variable the object has not set yet reads as NaN (every comparison with it false).
    double V(CInstance* i, const char* name) {
        try {
            return m_k.Var(i, name);
        } catch (...) {
            return NAN;
        }
    }
    bool Exists(CInstance* i) {
        if (!i) return false;
        for (CInstance* live : All(i->objectIndex))
            if (live == i) return true;
        return false;
    }
    void Log(const char* what) {
        if (Trace()) std::fprintf(stderr, "autoplay %d: %s\n", m_k.Steps(), what);
    }

    // ---- the pointer (device 0), every position on a multiple of 10
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            m_k.Step();
            if (m_k.Steps() > m_limit) throw std::runtime_error("autoplay: the day did not end in time");
            if (!m_k.Instances(asset::obj_timeout).empty() && !m_over) {
                m_over = true;
                Log("day over");
                throw DayOver{};
            }
        }
    }
    void Press(double x, double y) {
        m_k.Press(0, Snap(x), Snap(y));
        m_down = true;
    }
    void Move(double x, double y) { m_k.Move(0, Snap(x), Snap(y)); }
    void Release() {
        m_k.Release(0);
        m_down = false;
    }
    void LetGo() {
        if (m_down) Release();
    }
    void Tap(double x, double y) {
        Press(x, y);
        Step();
        Release();
        Step();
    }
    // Steps until done() holds; false when `limit` steps passed first.
    bool Until(const std::function<bool()>& done, int limit) {
        for (int n = 0; n < limit; ++n) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    // Held pointer glides to (x, y) over `moves` steps.
    void Glide(double fromX, double fromY, double x, double y, int moves) {
        for (int n = 1; n <= moves; ++n) {
            Move(fromX + (x - fromX) * n / moves, fromY + (y - fromY) * n / moves);
            Step();
        }
    }

    // ---- orders
    struct Need {
        CInstance* order;
        CInstance* customer;
        int kind;
    };
    CInstance* CustomerAt(double to) {
        for (CInstance* c : All(asset::obj_zbon))
            if (V(c, "to") == to) return c;
        return nullptr;
    }
    // The oldest order still wanting an item of `kind`; the customer is found by the order's place.
    bool Wanting(int kind, Need* need) {
        const std::string n = "o" + std::to_string(kind) + "n", got = "o" + std::to_string(kind) + "got";
        CInstance* best = nullptr;
        for (CInstance* o : All(asset::obj_order))
            if (V(o, n.c_str()) > V(o, got.c_str()) && CustomerAt(V(o, "to")) && (!best || o->id < best->id)) best = o;
        if (!best) return false;
        *need = {best, CustomerAt(V(best, "to")), kind};
        return true;
    }
    // An item held under the pointer is taken to the customer and let go over him.
    // The item hangs `xhold` right of and `yhold` above the pointer.
    void Hand(double fromX, double fromY, CInstance* customer, double yhold = 0, double xhold = 0) {
        const double x = V(customer, "x"), y = V(customer, "y") - 40;
        Glide(fromX, fromY, x - xhold, y + yhold, 8);
        Step(4);
        Release();
        Step(2);
        if (Trace())
            for (CInstance* o : All(asset::obj_order)) {
                char text[320];
                std::snprintf(text, sizeof text, "  order %g mode %g: %g/%g %g/%g %g/%g %g/%g %g/%g (customer at %g %g)",
                              V(o, "to"), V(o, "mode"), V(o, "o1got"), V(o, "o1n"), V(o, "o2got"), V(o, "o2n"),
                              V(o, "o3got"), V(o, "o3n"), V(o, "o4got"), V(o, "o4n"), V(o, "o5got"), V(o, "o5n"), x, y);
                Log(text);
            }
    }

    // ---- the work: the most urgent task that can be done now, each a few dozen steps at most
    void Work() {
        if (Trace() && m_k.Steps() / 250 != m_traced) {
            m_traced = m_k.Steps() / 250;
            for (CInstance* o : All(asset::obj_order)) {
                char text[320];
                std::snprintf(text, sizeof text, "order %g mode %g: %g/%g %g/%g %g/%g %g/%g %g/%g customer %d", V(o, "to"),
                              V(o, "mode"), V(o, "o1got"), V(o, "o1n"), V(o, "o2got"), V(o, "o2n"), V(o, "o3got"),
                              V(o, "o3n"), V(o, "o4got"), V(o, "o4n"), V(o, "o5got"), V(o, "o5n"),
                              CustomerAt(V(o, "to")) != nullptr);
                Log(text);
            }
        }
        if (GatherBeforeTheEnd() || Lesson() || Counter() || ServeSandwich() || ServeCola() || ServeJuice() || ServeKibbeh() || Wrap() || FriesTask(true) ||
            Restock(true) || MakeRoll() || ColaTaps() || FriesTask(false) || Gather() || Chores() || Restock(false))
            return;
        Step(5);
    }

    // Resting coins: a press on the counter's bar on the first, gliding over the others at their own
    // room places (which the window maps exactly, every window seeing the same circle), let go.
    bool Gather() {
        if (All(asset::obj_coins_bar).empty()) return false;
        std::vector<std::pair<double, double>> at;
        for (CInstance* c : All(asset::obj_coin_fly))
            if (V(c, "mode") == 2) at.emplace_back(std::clamp(V(c, "x"), 430.0, 1170.0), std::clamp(V(c, "y"), 470.0, 480.0));
        if (at.empty()) return false;
        std::sort(at.begin(), at.end());
        Log("gather");
        Press(at[0].first, at[0].second);
        Step();
        for (size_t k = 1; k < at.size(); ++k) Glide(at[k - 1].first, at[k - 1].second, at[k].first, at[k].second, 3);
        Step();
        Release();
        Step();
        return true;
    }
    // The last seconds of the day: coins still resting at its end are lost, so they are gathered first.
    bool GatherBeforeTheEnd() {
        if (m_clockAt < 0 && !All(asset::obj_oclock).empty()) m_clockAt = m_k.Steps();
        const double end = m_clockAt + 60 * m_k.Global("time");
        return m_clockAt >= 0 && m_k.Steps() > end - 240 && Gather();
    }

    int Wanted(int kind) {
        const std::string n = "o" + std::to_string(kind) + "n", got = "o" + std::to_string(kind) + "got";
        int wanted = 0;
        for (CInstance* o : All(asset::obj_order))
            if (CustomerAt(V(o, "to")) && V(o, n.c_str()) > V(o, got.c_str()))
                wanted += int(V(o, n.c_str()) - V(o, got.c_str()));
        return wanted;
    }

    // Once a day each: the potato cut (which runs the fryer) and the cook's signs; another cut when the
    // fries box is empty and fries are wanted.
    bool Chores() {
        CInstance* table = First(asset::obj_table);
        const bool empty = table && V(table, "cap4") < 1 && Wanted(2) > 0 && m_k.Steps() - m_cutAt > 1500;
        if ((!m_cut || empty) && First(asset::obj_patata_click)) {
            m_cut = true;
            m_cutAt = m_k.Steps();
            Log("potato");
            Press(1540, 500);
            Until([&] { return !All(asset::obj_patata_cuts).empty(); }, 400);
            Release();
            Step(2);
            return true;
        }
        // Fried potatoes wait in the raised basket until the fryer is pressed, while the box has room.
        CInstance* fryer = First(asset::obj_fryer);
        if (fryer && table && V(fryer, "full") == 6 && V(fryer, "timer") == 0 && V(table, "cap4") < 100) {
            Log("fryer");
            Tap(V(fryer, "x"), V(fryer, "y"));
            return true;
        }
        // The cook refills the pickles and the mayo once both have been used.
        if (!m_scooped && table && V(table, "cap2") < 100 && V(table, "cap3") < 100) {
            m_scooped = true;
            Signs(1, 1);
            Signs(2, 1);
            return true;
        }
        return false;
    }

    // Places of a station in state `state` (the rack's j1..j4: 0 empty, 2 full; the tray's k1..k8: 0
    // empty, 1 a piece).
    int Places(CInstance* station, const char* prefix, int places, double state) {
        int n = 0;
        for (int k = 1; k <= places; ++k)
            if (V(station, (prefix + std::to_string(k)).c_str()) == state) ++n;
        return n;
    }
    // The cook's juice and kibbeh signs: when glasses or pieces are wanted and none is ready (urgent),
    // or when the rack or the tray runs low.
    bool Restock(bool urgent) {
        if (m_k.Steps() - m_restockAt < 200) return false;
        CInstance* rack = First(asset::obj_juice);
        CInstance* tray = First(asset::obj_pyrex);
        const int glasses = rack ? Places(rack, "j", 4, 0) : 0, pieces = tray ? Places(tray, "k", 8, 0) : 0;
        const bool juice = urgent ? rack && glasses == 4 && Wanted(4) > 0 : glasses >= 2;
        const bool kibbeh = urgent ? tray && pieces == 8 && Wanted(5) > 0 : pieces >= 4;
        if (!juice && !kibbeh) return false;
        m_restockAt = m_k.Steps();
        if (juice) Signs(3, glasses);
        if (kibbeh) Signs(4, pieces);
        return true;
    }

    // The cook's arm out with its signs; sign `sign` pressed `taps` times, each once the arm box rests.
    void Signs(int sign, int taps) {
        Log(("signs " + std::to_string(sign)).c_str());
        if (All(asset::obj_arm_left).empty()) Tap(100, 430);
        if (!Until([&] {
                CInstance* arm = First(asset::obj_arm_left);
                CInstance* box = First(asset::obj_arm_box);
                if (!arm || !box || V(arm, "mode") != 1 || V(box, "mode") != 0) return false;
                const std::string last = "sign" + std::to_string(int(V(arm, "signs"))) + "y";
                return V(arm, last.c_str()) == 90;
            },
                   200))
            return;
        CInstance* signs = First(asset::obj_signs_click);
        if (!signs) return;
        // The middle of each sign's band, in sign heights below the area's top, for two to four signs.
        static const double kMiddle[3][4] = {{2, 6, 0, 0}, {1.4, 4, 6.6, 0}, {1.1, 3.1, 4.95, 6.95}};
        const int count = int(V(First(asset::obj_arm_left), "signs"));
        if (count < 2 || count > 4 || sign > count) return;
        const double y = V(signs, "y") + kMiddle[count - 2][sign - 1] * V(signs, "image_yscale");
        for (int n = 0; n < taps; ++n) {
            Tap(V(signs, "x"), y);
            Until([&] {
                CInstance* box = First(asset::obj_arm_box);
                return box && V(box, "mode") == 0;
            },
                  300);
        }
    }

    // A new bread from the feeder, a portion from each box, rolled up onto the grill.
    // Day 1's lesson: every box is stocked before the first roll (the meat cut from the cone, the
    // sauces scooped by the cook, potatoes fried), then the bread is rolled with a full portion of each.
    bool Lesson() {
        CInstance* table = First(asset::obj_table);
        if (!Learning() || !table) return false;
        if (Trace() && m_k.Steps() % 500 < 5) {
            CInstance* fryer = First(asset::obj_fryer);
            char text[200];
            std::snprintf(text, sizeof text, "lesson caps %g %g %g %g fryer full %g timer %g", V(table, "cap1"),
                          V(table, "cap2"), V(table, "cap3"), V(table, "cap4"), fryer ? V(fryer, "full") : -1,
                          fryer ? V(fryer, "timer") : -1);
            Log(text);
        }
        if (V(table, "cap1") < 3 && m_k.Steps() - m_meatAt > 60) {
            m_meatAt = m_k.Steps();
            CutMeat();
            return true;
        }
        // A sign pressed before the cook is ready takes nothing: tried again a while later.
        for (int sign = 1; sign <= 2; ++sign) {
            const std::string cap = "cap" + std::to_string(sign + 1);
            if (V(table, cap.c_str()) < 3 && m_k.Steps() - m_scoopAt[sign - 1] > 300) {
                m_scooped = true;
                m_scoopAt[sign - 1] = m_k.Steps();
                Signs(sign, 1);
                return true;
            }
        }
        if (V(table, "cap4") < 3) return Chores();
        return false;
    }
    // The knife taken from its holder, sawed up and down across the cone, and let go home.
    void CutMeat() {
        CInstance* holder = First(asset::obj_knife_click);
        CInstance* cone = First(asset::obj_kavrerma);
        if (!holder || !cone) return;
        Log("meat");
        const double hx = V(holder, "x"), hy = V(holder, "y"), cx = V(cone, "x"), cy = V(cone, "y");
        Press(hx, hy);
        Step(15);
        Glide(hx, hy, cx + 40, cy, 10);
        for (int n = 0; n < 6; ++n) {
            Glide(cx + 40, cy - 60, cx + 40, cy + 120, 10);
            Glide(cx + 40, cy + 120, cx + 40, cy - 60, 10);
        }
        Release();
        Step(30);
    }
    bool Stocked() {
        CInstance* table = First(asset::obj_table);
        if (!table) return false;
        for (const char* cap : {"cap1", "cap2", "cap3", "cap4"})
            if (!(V(table, cap) >= 3)) return false;
        return true;
    }
    // Day 1's first customer comes once a first sandwich is made: one is made before anyone orders.
    bool Learning() {
        CInstance* spawner = First(asset::obj_zbayen);
        return spawner && m_k.Global("day") == 1 && V(spawner, "done_learn") == 0;
    }
    bool MakeRoll() {
        const int pipeline = int(All(asset::obj_roll_2).size() + All(asset::obj_roll_1).size() + All(asset::obj_sandwich).size());
        const int wanted = Wanted(1) + (Learning() && pipeline == 0 && Stocked() ? 1 : 0);
        if (wanted <= pipeline || All(asset::obj_roll_2).size() >= 3) return false;
        Log("bread");
        CInstance* bread = First(asset::obj_bread);
        if (!bread || V(bread, "visible") == 0 || V(bread, "roll") != -1) {
            Tap(410, 690);
            Until([&] { return All(asset::obj_bread_add).empty(); }, 200);
            bread = First(asset::obj_bread);
        }
        if (!bread) return true;
        Step(5);
        // With four signs out the cook's sign area reaches over the first box (to x 351): those presses
        // send the juice sign's glasses, as a person's would.
        const double boxes[4] = {344, 507, 671, 835};
        // Day 1's lesson keeps the bread flat until every box has given it a full portion (3).
        const bool lesson = Learning();
        for (int b = 0; b < 4; ++b) {
            const std::string fill = "fill_" + std::to_string(b + 1);
            for (int n = 0; n < (lesson ? 6 : 1) && !(lesson && V(bread, fill.c_str()) >= 3); ++n) {
                Tap(boxes[b], 590);
                Step(6);
            }
        }
        Step(30);
        if (Trace()) {
            char text[160];
            CInstance* table = First(asset::obj_table);
            std::snprintf(text, sizeof text, "fills %g %g %g %g caps %g %g %g %g roll %g", V(bread, "fill_1"),
                          V(bread, "fill_2"), V(bread, "fill_3"), V(bread, "fill_4"), V(table, "cap1"), V(table, "cap2"),
                          V(table, "cap3"), V(table, "cap4"), V(bread, "roll"));
            Log(text);
        }
        Log("roll");
        const size_t rolls = All(asset::obj_roll_2).size();
        const double bx = V(bread, "x"), by = V(bread, "y");
        Press(bx, by);
        Step();
        for (int n = 1; n <= 14; ++n) {
            Move(bx, by - 10 * n);
            Step();
        }
        Release();
        Until([&] { return All(asset::obj_roll_2).size() > rolls; }, 100);
        return true;
    }

    // A toasted roll dragged from the grill to the counter.
    bool Counter() {
        CInstance* roll = nullptr;
        for (CInstance* r : All(asset::obj_roll_2))
            if (V(r, "toasted") == 1 && V(r, "mo_i") == -1) roll = r;
        if (!roll || All(asset::obj_roll_1).size() >= 3) return false;
        Log("counter");
        const size_t lying = All(asset::obj_roll_1).size();
        const double rx = V(roll, "x"), ry = V(roll, "y");
        Press(rx, ry);
        Step(2);
        Glide(rx, ry, 1005, 675, 6);
        Step(3);
        Release();
        Until([&] { return All(asset::obj_roll_1).size() > lying; }, 60);
        return true;
    }

    // A sheet from the paper stack laid on a lying roll.
    bool Wrap() {
        CInstance* lying = nullptr;
        for (CInstance* r : All(asset::obj_roll_1))
            if (V(r, "done") == 1) lying = r;
        if (!lying) return false;
        Log("paper");
        Press(580, 700);
        Step(15);
        Glide(580, 700, V(lying, "x"), V(lying, "y"), 8);
        Step(4);
        Release();
        Until([&] { return !Exists(lying); }, 60);
        return true;
    }

    bool ServeSandwich() {
        Need need;
        if (!Wanting(1, &need)) return false;
        CInstance* sandwich = nullptr;
        for (CInstance* s : All(asset::obj_sandwich))
            if (V(s, "mode") == 2) sandwich = s;
        if (!sandwich) return false;
        Log("serve sandwich");
        const double sx = V(sandwich, "x") + 60, sy = V(sandwich, "y");
        Press(sx, sy);
        Step(2);
        Hand(sx, sy, need.customer, V(sandwich, "yhold"));
        Step(10);
        return true;
    }

    // The item a press of device 0 has just taken (or taken up again), or null with the pointer let go.
    CInstance* Held(int object) {
        for (CInstance* i : All(object))
            if (V(i, "mo_i") == 0) return i;
        Release();
        Step();
        return nullptr;
    }
    // An item of `kind` taken by a press at (x, y) on a station whose `prefix` places hold `ready` ones,
    // carried to the oldest order wanting it.
    bool ServeFrom(int kind, CInstance* station, const char* prefix, int places, double ready, double x, double y,
                   int object, const char* what) {
        Need need;
        if (!station || !Places(station, prefix, places, ready) || !Wanting(kind, &need)) return false;
        Log(what);
        Press(x, y);
        Step();
        if (CInstance* item = Held(object)) {
            const double xhold = V(item, "xhold");
            Hand(x, y, need.customer, V(item, "yhold"), std::isnan(xhold) ? 0 : xhold);
        }
        Step(5);
        return true;
    }
    // A glass from the rack: the press, below the signs' reach, takes the nearest full one.
    bool ServeJuice() {
        return ServeFrom(4, First(asset::obj_juice), "j", 4, 2, 260, 740, asset::obj_juice_take, "serve juice");
    }
    // A plate from the tray, the next piece of the lower row first.
    bool ServeKibbeh() {
        CInstance* tray = First(asset::obj_pyrex);
        return tray && ServeFrom(5, tray, "k", 8, 1, V(tray, "x"), V(tray, "y"), asset::obj_kibbeh_take, "serve kibbeh");
    }

    // ---- cola: side 1 (tap a) pours drink 0, side 2 (tap b) drink 1
    CInstance* ColaWanting(int drink) {
        CInstance* best = nullptr;
        for (CInstance* o : All(asset::obj_order))
            if (CustomerAt(V(o, "to")) && V(o, "o3n") > V(o, "o3got") &&
                (V(o, "o3index_1") == drink || V(o, "o3index_2") == drink) && (!best || o->id < best->id))
                best = o;
        return best;
    }
    bool ServeCola() {
        CInstance* machine = First(asset::obj_cola_machine);
        if (!machine) return false;
        for (int side = 1; side <= 2; ++side) {
            CInstance* order = ColaWanting(side - 1);
            if (!order || V(machine, side == 1 ? "a_place" : "b_place") != 1 ||
                V(machine, side == 1 ? "mirinda" : "pepsi") != 20 || !All(asset::obj_cola_sab).empty())
                continue;
            Log("serve cola");
            // A cup rests 36 px either side of the machine's point, below it.
            const double cx = V(machine, "x") + (side == 1 ? -35 : 35), cy = V(machine, "y") + 60;
            Press(cx, cy);
            Step();
            Hand(cx, cy, CustomerAt(V(order, "to")));
            Step(5);
            return true;
        }
        return false;
    }
    bool ColaTaps() {
        CInstance* machine = First(asset::obj_cola_machine);
        if (!machine || (!ColaWanting(0) && !ColaWanting(1))) return false;
        if (V(machine, "a_place") == 0 || V(machine, "b_place") == 0) {
            if (m_k.Steps() - m_stackAt < 120) return false;
            m_stackAt = m_k.Steps();
            Log("cups");
            // The stack's area starts at its point (top left).
            CInstance* stack = First(asset::obj_cola_3cups);
            if (stack) Tap(V(stack, "x") + 60, V(stack, "y") + 35);
            return true;
        }
        for (int side = 1; side <= 2; ++side) {
            if (!ColaWanting(side - 1) || V(machine, side == 1 ? "a_place" : "b_place") != 1 ||
                V(machine, side == 1 ? "mirinda" : "pepsi") != 0 || V(machine, side == 1 ? "a_tap" : "b_tap") != 0)
                continue;
            Log("tap");
            Tap(V(machine, "x") + (side == 1 ? -35 : 35), V(machine, "y") - 30);
            return true;
        }
        return false;
    }

    // Slots hold -2 (no bag), 0 (an empty bag), 1 (a filled one); other values are bags on their way.
    int Slot(CInstance* station, double holding) {
        for (int k = 1; k <= 3; ++k)
            if (V(station, ("bag" + std::to_string(k)).c_str()) == holding) return k;
        return 0;
    }
    // The bag of slot k picked up; null (the pointer let go) when none came.
    CInstance* TakeBag(CInstance* station, int k, double* x, double* y) {
        const double slotX[] = {0, 55, 130, 210};
        // Across the standing bags' middle, where the slots' press area lies.
        *x = V(station, "x") + slotX[k], *y = V(station, "y") + 38;
        Press(*x, *y);
        Step();
        CInstance* bag = Newest(asset::obj_fries_bag_take);
        if (!bag) {
            Release();
            Step();
        }
        return bag;
    }

    // Serving a filled bag (serve = true), or readying one: filling an empty bag, or a bag from the stack.
    bool FriesTask(bool serve) {
        Need need;
        CInstance* station = First(asset::obj_fries_main);
        CInstance* table = First(asset::obj_table);
        if (!station || !table || !Wanting(2, &need)) return false;
        double x, y;
        const int full = Slot(station, 1);
        if (serve) {
            if (!full) return false;
            Log("fries serve");
            if (CInstance* bag = TakeBag(station, full, &x, &y)) Hand(x, y, need.customer, V(bag, "yhold"));
            Step(5);
            return true;
        }
        if (const int empty = Slot(station, 0); empty && V(table, "cap4") >= 1) {
            Log("fries fill");
            CInstance* bag = TakeBag(station, empty, &x, &y);
            if (!bag) return true;
            Glide(x, y, 835, 590 + V(bag, "yhold"), 6);
            Until([&] { return V(bag, "mode") == 1; }, 100);
            Release();
            Step(2);
            return true;
        }
        if (!Slot(station, 0) && !full && Slot(station, -2) && m_k.Steps() - m_bagAt > 120) {
            m_bagAt = m_k.Steps();
            Log("fries bag");
            // The stack's area starts at its point (top left).
            if (CInstance* stack = First(asset::obj_fries_3bags)) Tap(V(stack, "x") + 55, V(stack, "y") + 35);
            return true;
        }
        return false;
    }

    // The end of day: the leave button, once it has risen and rests, pressed and let go.
    void Leave() {
        Log(("leave; payments " + std::to_string(m_k.Lines(" create obj_coins_control ").size())).c_str());
        CInstance* leave = nullptr;
        for (int n = 0; n < 1500 && !(leave = First(asset::obj_timeout_leave)); ++n) m_k.Step();
        if (!leave) throw std::runtime_error("autoplay: no leave button");
        for (int n = 0; n < 200 && !(V(leave, "visible") == 1 && V(leave, "mode") != 0); ++n) m_k.Step();
        m_k.Step(5);
        m_k.Press(0, 800, Snap(V(leave, "y")));
        m_k.Step();
        m_k.Release(0);
        for (int n = 0; n < 400 && m_k.Room() != 7; ++n) m_k.Step();
        m_k.Step(30);
    }

    kitchen::Harness& m_k;
    int m_limit;
    bool m_over = false, m_down = false, m_cut = false, m_scooped = false;
    int m_traced = -1;
    int m_scoopAt[2] = {-100000, -100000};
    int m_clockAt = -1, m_meatAt = -100000, m_restockAt = -100000, m_cutAt = -100000, m_stackAt = -100000, m_bagAt = -100000;
};

}  // namespace

std::string DayHeader() {
    std::string text = "seed " + std::to_string(kSeed) + "\nwindow 1600 780\n";
    for (const auto& [name, value] : kGlobals) {
        char line[64];
        std::snprintf(line, sizeof line, "set global.%s %g\n", name, value);
        text += line;
    }
    return text + "start\n";
}

void StartDay(kitchen::Harness& k) {
    k.Seed(kSeed);
    k.Boot();
    for (const auto& [name, value] : kGlobals) k.SetGlobal(name, value);
    k.Start();
}

void PlayDay(kitchen::Harness& k, int limit) { Player(k, limit).Play(); }

}  // namespace replay
