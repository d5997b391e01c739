// Saves under crashes. A child process plays a loop of the game's own save paths (money and
// experience through the player values, owned items through the shop's tables, the loadout, the
// quest status, an achievement record, the collectibles' flags, a purchase paid in gems, the daily
// bonus taken, a level won and the survival match's start count) in a scene, telling the parent through a pipe after each round whose saves all
// returned; the parent kills it with SIGKILL at a random moment, opens the store and checks that
// it opens clean, that every value of the last reported round (or of the round after it, which
// may have reached the disk) is there, that every array is whole, and that what is stored as one
// stands or falls together: the gems paid and the item owned, the bonus's reward, its next index
// and its day's stamp, a won level's stars and the next level's unlock.
//
//   skyline_kill --kills N [--seed S] [--dir D]   the kill loop
//   skyline_kill --disk-full [--dir D]            saves with the file size limited: they fail
//                                                 with the store's error, the game runs on, and
//                                                 what was flushed before stays
//
// Prints "N passed, 0 failed" at the end (one per kill or case); exits non-zero on a failure.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/base/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/World.h"
#include "engine/platform/WallClock.h"
#include "game/core/BaseProfile.h"
#include "game/missions/DailyBonusesManager.h"
#include "game/progress/GameItem.h"
#include "game/progress/ItemsManager.h"
#include "game/progress/OwnedItems.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/progress/PlayerStoreProfile.h"
#include "game/shop/ShopManager.h"
#include "game/missions/Achievement.h"
#include "game/missions/Qwest.h"
#include "game/missions/ZoneManager.h"
#include "game/ui/LevelSelectBtn.h"
#include "game/ui/LevelsProfile.h"
#include "game/shop/CollectionPickUpsManager.h"

namespace fs = std::filesystem;
using Game::BaseProfile;
using Game::Economy::PlayerInfoManager;
using Game::Economy::PlayerInfoType;

namespace {

// Values are run * RoundsPerRun + round, rising across runs and within experience's range
// (1,000,000) for a thousand runs.
constexpr int RoundsPerRun = 900;
constexpr const char* AchievementName = "KillHarnessAchievement";
constexpr int ItemIdBase = 5000;
// A gem-priced item bought once a round (one gem, one unit): the gems left and the units owned
// always add up to the first balance. The bonus item is what every daily bonus gives.
constexpr int GemItemId = 6001;
constexpr int BonusItemId = 6002;
constexpr int FirstGems = 1000000;
constexpr int BonusDays = 7;
// The collectibles' flags: one per point, the round's bits.
constexpr int CollectionPoints = 10;
constexpr const char* CollectionsKey = "Collections";

int ValueOf(int run, int round) { return run * RoundsPerRun + round; }

// Round v wins level LevelOf(v) with StarsOf(v) stars (a level of its own each round, so every
// round's win writes both its stars and the next level's unlock) and stores the match's start
// count StartCountOf(v).
constexpr int FirstLevel = 10;
int LevelOf(int v) { return FirstLevel + v; }
int StarsOf(int v) { return 1 + v % 3; }
int StartCountOf(int v) { return Game::Missions::ZoneManager::MinStartQuantityPlayers + v % 101; }

// Round v is played on day v (noon UTC) after this day: every round is a new day for the bonus.
constexpr std::int64_t DayTicks = 864000000000LL;
std::int64_t NoonOf(int v) { return engine::WallClock::Ticks(2030, 1, 1, 12) + static_cast<std::int64_t>(v) * DayTicks; }
// The stamp a bonus taken in round v stores.
std::int64_t StampOf(int v) {
    engine::WallClock::Fix(NoonOf(v), 0);
    const std::int64_t stamp = engine::WallClock::TodayFileTime();
    engine::WallClock::UseSystem();
    return stamp;
}

// ---------------------------------------------------------------- the child

struct Child {
    Game::Missions::Achievement* achievement = nullptr;
    Game::Items::GameItem* gemItem = nullptr;
    Game::Shop::ShopManager* shop = nullptr;
    Game::Missions::DailyBonusesManager* bonuses = nullptr;
    Game::Economy::CollectionPickUpsManager* collections = nullptr;

    static Game::Items::GameItem* MakeItem(engine::GameObject& catalogue, const char* name, int id, bool gems) {
        auto* item = engine::GameObject::Create(name, catalogue.transform())->AddComponent<Game::Items::GameItem>();
        item->ID = id;
        item->ShopVariables.price = 1;
        item->ShopVariables.gemPrice = gems;
        item->ShopVariables.MaxAmount = 0;
        return item;
    }

    void Setup(const std::string& store) {
        engine::Log::SetConsoleEnabled(false);
        content::RegisterAll();
        engine::PreferenceStore::SetDefault(std::make_unique<engine::PreferenceStore>(store));
        engine::SceneManager::Register("KillYard", 94, [this](engine::Scene&) {
            engine::GameObject::Create("PlayerInfoManager")->AddComponent<PlayerInfoManager>();
            auto* go = engine::GameObject::Create("Achievement");
            achievement = go->AddComponent<Game::Missions::Achievement>();
            achievement->achievementName = AchievementName;
            auto* catalogue = engine::GameObject::Create("Catalogue");
            catalogue->AddComponent<Game::Items::ItemsManager>();
            gemItem = MakeItem(*catalogue, "GemItem", GemItemId, true);
            Game::Items::GameItem* bonusItem = MakeItem(*catalogue, "BonusItem", BonusItemId, false);
            shop = engine::GameObject::Create("Shop")->AddComponent<Game::Shop::ShopManager>();
            auto* daily = engine::GameObject::Create("DailyBonuses");
            daily->SetActive(false);
            bonuses = daily->AddComponent<Game::Missions::DailyBonusesManager>();
            for (int i = 0; i < BonusDays; ++i) {
                Game::Missions::DailyBonus bonus;
                bonus.Item = bonusItem;
                bonuses->Bonuses.push_back(bonus);
            }
            daily->SetActive(true);
            auto* points = engine::GameObject::Create("CollectionPoints");
            for (int i = 0; i < CollectionPoints; ++i) {
                auto* p = engine::GameObject::Create("Point", points->transform());
                p->SetActive(false);
                p->AddComponent<Game::ObjectRespawner>();
            }
            auto* c = engine::GameObject::Create("Collections");
            c->SetActive(false);
            collections = c->AddComponent<Game::Economy::CollectionPickUpsManager>();
            collections->collectionsContainer = points->transform();
            c->SetActive(true);
        });
        engine::SceneManager::LoadScene("KillYard");
        engine::World::Current().Step(0.02f);
        Game::Shop::ShopManager::LoadBI();
        // A fresh store (no gems, none spent) starts with the whole balance, in one write.
        PlayerInfoManager* values = PlayerInfoManager::Instance();
        if (values->GetInfoValue(PlayerInfoType::Gems) == 0 && Game::Shop::ShopManager::TableOf(*gemItem).Get(GemItemId) == 0) {
            values->SetInfoValue(PlayerInfoType::Gems, FirstGems);
            values->SavePaidValue(PlayerInfoType::Gems);
        }
    }

    // One round of saves, each through the path the game takes; every one flushes before it returns.
    void Round(int run, int round) {
        const int v = ValueOf(run, round);
        PlayerInfoManager* values = PlayerInfoManager::Instance();
        values->SetInfoValue(PlayerInfoType::Money, v);
        values->SavePaidValue(PlayerInfoType::Money);
        values->SetInfoValue(PlayerInfoType::Experience, v);
        values->SavePaidValue(PlayerInfoType::Experience);
        // An owned item bought again (its amount), and now and then a new one.
        Game::Shop::ShopManager::SetBIValue(ItemIdBase + round % 40, v);
        Game::Shop::Loadout& loadout = Game::PlayerStoreProfile::CurrentLoadout();
        loadout.Weapons[Game::Shop::Loadout::KeyFromWeaponSlot(0)] = v;
        Game::PlayerStoreProfile::SaveLoadout();
        Game::GlobalComponent::Qwest::QwestProfile::SetQwestStatus({{"FirstSteps", true}, {"Round" + std::to_string(v), true}});
        achievement->achiveParams.achiveCounter = v;
        achievement->SaveAchiev();
        // A purchase in gems while they last: the price and the unit stored as one.
        if (values->GetInfoValue(PlayerInfoType::Gems) > 0) shop->Buy(gemItem);
        // The day's bonus: its item, the next index and today's stamp stored as one.
        engine::WallClock::Fix(NoonOf(v), 0);
        bonuses->ProceedCurrentBonus();
        engine::WallClock::UseSystem();
        // The collectibles: the round's bits.
        for (int i = 0; i < CollectionPoints; ++i) collections->collectinBools[i] = ((v >> i) & 1) != 0;
        collections->SaveCollections();
        // A level won and the raw unlock the level list also reads; the match's start count.
        Game::LevelsProfile::StoreWin(LevelOf(v), StarsOf(v));
        Game::LevelSelectBtn::StoreRaw(Game::LevelSelectBtn::UnlockLevelKey, LevelOf(v) + 1);
        Game::Missions::ZoneManager::SetStartQuantityPlayers(StartCountOf(v));
        engine::World::Current().Step(0.02f);
    }
};

[[noreturn]] void ChildMain(const std::string& store, int run, int reportFd) {
    Child child;
    child.Setup(store);
    int ready = -1;
    if (write(reportFd, &ready, sizeof ready) != sizeof ready) _exit(3);
    for (int round = 0; round < RoundsPerRun; ++round) {
        child.Round(run, round);
        if (write(reportFd, &round, sizeof round) != sizeof round) _exit(3);
    }
    for (;;) pause();  // the kill comes
}

// ---------------------------------------------------------------- the checks

struct Checker {
    std::vector<std::string> failures;
    // The daily bonus as the previous check left it: the units of the bonus item, its stamp.
    int bonusTakes = 0;
    std::int64_t bonusStamp = 0;

    void Fail(const std::string& what) { failures.push_back(what); }

    // The stored int under a profile key, or nullopt.
    static std::optional<int> Int(const std::string& key) {
        try {
            return BaseProfile::GetValue<int>(key);
        } catch (const engine::Exception&) {
            return std::nullopt;
        }
    }

    // The array's count names only elements that are there, and each reads as an int.
    void Whole(const std::string& key) {
        const std::optional<int> n = Int(key + BaseProfile::ArrayLengthInteline);
        if (!n) return;  // never written
        for (int i = 0; i < *n; ++i)
            if (!Int(key + std::to_string(i))) Fail("array " + key + " names element " + std::to_string(i) + " of " + std::to_string(*n) + ", which is missing");
    }

    // `value` is the last reported round's, the next round's, or (nothing reported) anything from
    // the previous state up to the first round's.
    void InRange(const std::string& what, std::optional<int> value, int low, int high) {
        if (!value) {
            if (low >= 0) Fail(what + " is missing");
            return;
        }
        if (*value < low || *value > high)
            Fail(what + " is " + std::to_string(*value) + ", expected " + std::to_string(low) + " .. " + std::to_string(high));
    }

    // The units of an item in an owned table's two arrays; 0 when it is not there.
    static int Owned(const char* keys, const char* values, int id) {
        std::optional<std::vector<int>> k, v;
        try {
            k = BaseProfile::ResolveArray<int>(keys);
            v = BaseProfile::ResolveArray<int>(values);
        } catch (const engine::Exception&) {
            return -1;
        }
        if (!k) return 0;
        for (std::size_t i = 0; i < k->size(); ++i)
            if ((*k)[i] == id) return v && i < v->size() ? (*v)[i] : -1;
        return 0;
    }

    // The gems left and the gem item owned add up to the first balance.
    void Purchases() {
        const std::optional<int> gems = Int(PlayerInfoManager::KeyOf(PlayerInfoType::Gems));
        const int owned = Owned("GemsBoughtItemsKeys", "GemsBoughtItemsValues", GemItemId);
        if (owned < 0) Fail("the gem purchases' table does not read");
        else if (gems.value_or(0) == 0 && owned == 0) return;  // the balance not yet given
        else if (gems.value_or(0) + owned != FirstGems)
            Fail("the gems left (" + std::to_string(gems.value_or(0)) + ") and the units bought (" + std::to_string(owned) +
                 ") do not add up to " + std::to_string(FirstGems) + ": a purchase was stored in part");
    }

    // The bonus item's units, the next index and the stamp tell one story: as many takes as
    // units, the index that many steps on, the stamp of the last take's day. In `run` the child
    // takes one bonus a round from round 0, `last` being the last round reported.
    void Bonuses(int run, int last) {
        const int takes = Owned("BoughtItemsKeys", "BoughtItemsValues", BonusItemId);
        if (takes < 0) {
            Fail("the owned table does not read");
            return;
        }
        const int index = Int(Game::Missions::DailyBonusesManager::BonusIndexKey).value_or(0);
        std::int64_t stamp = 0;
        try {
            stamp = BaseProfile::ResolveValue<std::int64_t>(Game::Missions::DailyBonusesManager::BonusReceivingKey, 0);
        } catch (const engine::Exception&) {
            Fail("the bonus stamp does not read");
        }
        if (index != takes % BonusDays)
            Fail("the next bonus is " + std::to_string(index) + " after " + std::to_string(takes) + " taken");
        const int now = takes - bonusTakes;
        if (now < 0 || now > last + 2) {
            Fail(std::to_string(now) + " bonuses taken in a run that reported " + std::to_string(last + 1) + " rounds");
        } else if (now == 0 && stamp != bonusStamp) {
            Fail("the bonus stamp moved without a bonus taken");
        } else if (now > 0 && stamp != StampOf(ValueOf(run, now - 1))) {
            Fail("the bonus stamp is not the day of the last bonus taken");
        }
        bonusTakes = takes;
        bonusStamp = stamp;
    }

    // The collectibles' flags: one per point, the bits of a round's value in [low, high].
    void Collections(int low, int high) {
        std::optional<std::vector<bool>> flags;
        try {
            flags = BaseProfile::ResolveArray<bool>(CollectionsKey);
        } catch (const engine::Exception& e) {
            Fail(std::string("the collectibles' flags do not read: ") + e.what());
            return;
        }
        if (!flags) return;  // never written
        if (flags->size() != CollectionPoints) {
            Fail("the collectibles hold " + std::to_string(flags->size()) + " flags for " + std::to_string(CollectionPoints) + " points");
            return;
        }
        int bits = 0;
        for (int i = 0; i < CollectionPoints; ++i) bits |= (*flags)[i] ? 1 << i : 0;
        if (bits == 0) return;  // as the manager first stores them
        for (int v = std::max(low, 0); v <= high; ++v)
            if ((v & ((1 << CollectionPoints) - 1)) == bits) return;
        Fail("the collectibles' flags are of no round from " + std::to_string(low) + " to " + std::to_string(high));
    }

    // Each round from `low` to `high` (at most one past the last reported) won its own level:
    // its stars and the next level's unlock are both there or neither, and a reported round's are.
    void Levels(int low, int high, int reported) {
        for (int v = std::max(low, 0); v <= high; ++v) {
            // Read raw: the profile's own reader writes its defaults back.
            const int stars = Int(Game::LevelsProfile::StarsKey(LevelOf(v))).value_or(0);
            bool next = false;
            try {
                next = BaseProfile::GetValue<bool>(Game::LevelsProfile::AvailableKey(LevelOf(v) + 1));
            } catch (const engine::Exception&) {
            }
            const std::string level = "level " + std::to_string(LevelOf(v));
            if (stars != 0 && stars != StarsOf(v))
                Fail(level + " holds " + std::to_string(stars) + " stars, won with " + std::to_string(StarsOf(v)));
            else if ((stars != 0) != next)
                Fail(level + (next ? "'s next level is unlocked without its stars" : "'s stars are stored without the next level's unlock"));
            else if (v <= reported && stars == 0)
                Fail(level + " won in a reported round is not stored");
        }
    }

    // The match's start count is a round's from `low` to `high`, and within the slider's range.
    void StartCount(int low, int high) {
        const std::optional<int> count = Int(Game::Missions::ZoneManager::StartQuantityPlayersKey);
        if (!count) {
            if (low >= 0) Fail("the match's start count is missing");
            return;
        }
        for (int v = std::max(low, 0); v <= high; ++v)
            if (*count == StartCountOf(v)) return;
        Fail("the match's start count " + std::to_string(*count) + " is of no round from " + std::to_string(low) + " to " + std::to_string(high));
    }

    // The whole store after a kill in `run` whose last reported round is `last` (-1: none);
    // `floor` is the low bound the previous kill's check held to.
    void AfterKill(const std::string& path, int run, int last, int& floor) {
        const int low = last >= 0 ? ValueOf(run, last) : floor;
        Store(path, low, ValueOf(run, last + 1), floor, [&] {
            Purchases();
            Bonuses(run, last);
            // This run's rounds only: an earlier run's last round may be stored or not.
            Levels(ValueOf(run, 0), ValueOf(run, last + 1), last >= 0 ? ValueOf(run, last) : -1);
            StartCount(low, ValueOf(run, last + 1));
            // The raw unlock names the level after the round's: its round is that less FirstLevel + 1.
            const int unlocked = engine::PreferenceStore::Default().GetInt(Game::LevelSelectBtn::UnlockLevelKey, -1);
            InRange("the unlocked level's round", unlocked < 0 ? std::nullopt : std::optional<int>(unlocked - FirstLevel - 1), low,
                    ValueOf(run, last + 1));
        });
    }
    // Every value in [low, high], every array whole; `seen` becomes low. `more` checks more while
    // the store is open.
    template <class More = void (*)()>
    void Store(const std::string& path, int low, int high, int& seen, More more = [] {}) {
        engine::LogCapture log;
        engine::PreferenceStore::SetDefault(std::make_unique<engine::PreferenceStore>(path));
        if (log.Count(engine::LogLevel::Error) != 0) Fail("the store did not open clean: " + log.Texts(engine::LogLevel::Error)[0]);
        for (PlayerInfoType t : {PlayerInfoType::Money, PlayerInfoType::Experience})
            InRange(PlayerInfoManager::KeyOf(t), Int(PlayerInfoManager::KeyOf(t)), low, high);
        for (const char* array : {"BoughtItemsKeys", "BoughtItemsValues", "GemsBoughtItemsKeys", "GemsBoughtItemsValues"})
            Whole(array);
        Collections(low, high);
        std::optional<int> slot;
        try {
            auto loadout = BaseProfile::ResolveValueWitoutDefault<std::shared_ptr<Game::Shop::Loadout>>(
                Game::PlayerStoreProfile::LoadoutKey);
            if (loadout) slot = loadout->WeaponID(Game::Shop::Loadout::KeyFromWeaponSlot(0));
        } catch (const engine::Exception& e) {
            Fail(std::string("the loadout does not read: ") + e.what());
        }
        InRange("the loadout's first weapon", slot, low, high);
        const auto status = Game::GlobalComponent::Qwest::QwestProfile::QwestStatus();
        std::optional<int> round;
        for (const auto& [name, done] : status)
            if (name.rfind("Round", 0) == 0) round = std::atoi(name.c_str() + 5);
        InRange("the quest status' round", round, low, high);
        std::optional<int> counter;
        try {
            counter = BaseProfile::GetValue<Game::Missions::Achievement::SaveLoadAchievmentStruct>(AchievementName).achiveCounter;
        } catch (const engine::Exception&) {
        }
        InRange("the achievement's counter", counter, low, high);
        more();
        // Later runs write only larger values: what held here is the floor for the next check.
        seen = low;
        engine::PreferenceStore::SetDefault(nullptr);
    }
};

std::string Exe() { return fs::read_symlink("/proc/self/exe").string(); }

pid_t Spawn(const std::string& store, int run, int fd, const char* mode) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // A fresh image: the parent's state never leaks into the child.
    const std::string runText = std::to_string(run), fdText = std::to_string(fd);
    execl(Exe().c_str(), Exe().c_str(), mode, store.c_str(), runText.c_str(), fdText.c_str(), static_cast<char*>(nullptr));
    _exit(4);
}

int KillLoop(int kills, unsigned seed, const std::string& dir) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string store = dir + "/prefs.db";
    std::mt19937 rng(seed);
    Checker check;
    int passed = 0, floor = -1, rounds = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int k = 1; k <= kills; ++k) {
        int fds[2];
        if (pipe(fds) != 0) return 2;
        const pid_t pid = Spawn(store, k, fds[1], "--child");
        close(fds[1]);
        // Mostly after the child is ready, sometimes while it opens the store and loads.
        int last = -1, report = 0;
        const bool early = rng() % 8 == 0;
        if (!early && read(fds[0], &report, sizeof report) != sizeof report) {
            std::fprintf(stderr, "kill %d: the child ended before it was ready\n", k);
            return 1;
        }
        usleep(static_cast<useconds_t>(rng() % (early ? 150000 : 60000)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        while (read(fds[0], &report, sizeof report) == sizeof report) last = std::max(last, report);
        close(fds[0]);
        if (WIFEXITED(status)) {
            std::fprintf(stderr, "kill %d: the child exited (%d) before the kill\n", k, WEXITSTATUS(status));
            return 1;
        }
        rounds += last + 1;
        const std::size_t before = check.failures.size();
        check.AfterKill(store, k, last, floor);
        if (check.failures.size() == before) {
            ++passed;
        } else {
            for (std::size_t i = before; i < check.failures.size(); ++i)
                std::fprintf(stderr, "kill %d (after round %d): %s\n", k, last, check.failures[i].c_str());
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("skyline_kill: %d kills survived of %d (%d rounds of saves reported, %.1f s)\n", passed, kills, rounds,
                seconds);
    std::printf("%d passed, %d failed\n", passed, kills - passed);
    return passed == kills ? 0 : 1;
}

// ---------------------------------------------------------------- the disk full

// The child: saves under a file size limit until the store refuses, then plays on for a while.
[[noreturn]] void DiskFullChild(const std::string& store, int reportFd) {
    Child child;
    child.Setup(store);
    child.Round(1, 0);  // a round that fits
    int report = 0;
    if (write(reportFd, &report, sizeof report) != sizeof report) _exit(3);
    signal(SIGXFSZ, SIG_IGN);  // writes past the limit fail with EFBIG instead of killing
    std::error_code ec;
    const auto size = fs::file_size(store, ec) + fs::file_size(store + "-wal", ec);
    rlimit limit{static_cast<rlim_t>(size + 4096), static_cast<rlim_t>(size + 4096)};
    setrlimit(RLIMIT_FSIZE, &limit);
    engine::LogCapture log;
    int refused = 0;
    for (int round = 1; round < 400; ++round) {
        try {
            child.Round(1, round);
        } catch (const engine::Exception& e) {
            if (std::string(e.what()) != "Could not store preference value") _exit(5);
            ++refused;
        }
        engine::World::Current().Step(0.02f);  // the game goes on
    }
    report = refused > 0 ? 1 : 0;
    if (write(reportFd, &report, sizeof report) != sizeof report) _exit(3);
    _exit(0);
}

int DiskFull(const std::string& dir) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string store = dir + "/prefs.db";
    int fds[2];
    if (pipe(fds) != 0) return 2;
    const pid_t pid = Spawn(store, 1, fds[1], "--disk-full-child");
    close(fds[1]);
    std::vector<int> reports;
    for (int r; read(fds[0], &r, sizeof r) == sizeof r;) reports.push_back(r);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    Checker check;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        check.Fail("the game did not run on with the disk full (status " + std::to_string(status) + ")");
    if (reports.size() != 2 || reports[1] != 1) check.Fail("no save was refused under the size limit");
    // The first round is there; rounds that fitted before the limit bit may be too, never a
    // broken array.
    int seen = 0;
    check.Store(store, ValueOf(1, 0), ValueOf(1, RoundsPerRun - 1), seen);
    for (const auto& f : check.failures) std::fprintf(stderr, "disk full: %s\n", f.c_str());
    const bool ok = check.failures.empty();
    std::printf("%d passed, %d failed\n", ok ? 1 : 0, ok ? 0 : 1);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--child" && argc == 5) ChildMain(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (mode == "--disk-full-child" && argc == 5) DiskFullChild(argv[2], std::atoi(argv[4]));
    int kills = 50;
    unsigned seed = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::string dir = (fs::temp_directory_path() / ("skyline-kill-" + std::to_string(getpid()))).string();
    bool diskFull = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--kills" && i + 1 < argc) kills = std::atoi(argv[++i]);
        else if (a == "--seed" && i + 1 < argc) seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--dir" && i + 1 < argc) dir = argv[++i];
        else if (a == "--disk-full") diskFull = true;
        else {
            std::fprintf(stderr, "usage: skyline_kill [--kills N] [--seed S] [--dir D] | --disk-full [--dir D]\n");
            return 2;
        }
    }
    engine::Log::SetConsoleEnabled(false);
    content::RegisterAll();
    std::printf("skyline_kill: seed %u, store in %s\n", seed, dir.c_str());
    const int rc = diskFull ? DiskFull(dir) : KillLoop(kills, seed, dir);
    if (rc == 0) fs::remove_all(dir);
    return rc;
}
