#include "economy/GameResources.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "economy/BigAmountJson.h"
#include "economy/UnitPortraits.h"
#include "platform/json/BoundedJson.h"
#include "platform/log/Log.h"

using Json = nlohmann::ordered_json;

namespace {

/// Thrown only inside the loader and caught by Load: it carries the first data error up
/// through the nested readers. Nothing escapes Load.
struct DataError {
    std::string Message;
};

[[noreturn]] void Fail(const std::string& message) {
    throw DataError{message};
}

/// Parses a data file, refusing duplicate members inside any object (the JSON library would keep
/// the last one silently, hiding an authoring slip).
Json ParseFile(const std::string& file, const std::string& text) {
    // One set of seen names for each object still open, innermost last, so the same name in two
    // records or in a nested object is not taken for a duplicate.
    std::vector<std::set<std::string>> open;
    // Starts at -1 so that the first outermost object becomes record 0. Nested objects do not
    // advance it, because `open` is not empty when they start.
    int record = -1;
    std::string duplicate;
    int duplicateRecord = -1;
    Json::parser_callback_t callback = [&](int /*depth*/, nlohmann::json::parse_event_t event, Json& parsed) {
        using E = nlohmann::json::parse_event_t;
        if (event == E::object_start) {
            if (open.empty()) ++record;
            open.emplace_back();
        } else if (event == E::object_end) {
            if (!open.empty()) open.pop_back();
        } else if (event == E::key && !open.empty() && duplicate.empty()) {
            // Only the first duplicate is kept: once `duplicate` is filled, the condition above
            // skips all later keys.
            const std::string key = parsed.get<std::string>();
            if (!open.back().insert(key).second) {
                duplicate = key;
                duplicateRecord = record;
            }
        }
        // True keeps the value in the parsed tree; false would make the library drop it.
        return true;
    };
    // Runs before the parser, so a text that is refused here is never parsed.
    if (std::string why; !BoundedJson::Admit(text, file, &why, BoundedJson::DATA_MAX_BYTES))
        Fail(file + ": " + why);
    // The last argument turns parser exceptions off: a syntax error gives a discarded value
    // instead, which can be reported with the file's name.
    Json root = Json::parse(text, callback, false);
    if (root.is_discarded()) Fail(file + ": not valid JSON");
    if (!duplicate.empty())
        Fail(file + ": record " + std::to_string(duplicateRecord) + ": field \"" + duplicate +
             "\": duplicate key");
    return root;
}

/// ParseFile, remembering the last tree of each file: a catalogue loaded again with the same text
/// (tests, tools, the fuzzer changing one file of ten) parses only what changed. The tree is shared,
/// never copied.
std::shared_ptr<const Json> ParseFileOnce(const std::string& file, const std::string& text) {
    struct Parsed {
        std::string Text;
        std::shared_ptr<const Json> Tree;
    };
    static std::mutex mutex;
    static std::map<std::string, Parsed> last;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = last.find(file);
        if (it != last.end() && it->second.Text == text) return it->second.Tree;
    }
    // A file that does not parse throws, and is not remembered.
    auto tree = std::make_shared<const Json>(ParseFile(file, text));
    std::lock_guard<std::mutex> lock(mutex);
    last[file] = Parsed{text, tree};
    return tree;
}

/// Reads the fields of one record, naming the file, the record and the field in every error.
class RecordReader {
public:
    RecordReader(const Json& object, std::string file, int index, std::string fieldPrefix = {})
        : _object(object),
          _file(std::move(file)),
          _record(std::to_string(index)),
          _prefix(std::move(fieldPrefix)) {
        if (!_object.is_object()) Fail(_file + ": record " + _record + ": expected an object");
    }

    /// Names the record by its key once that is read.
    void SetKey(const std::string& key) { _record += " (" + key + ")"; }
    const std::string& Record() const { return _record; }

    // Builds texts such as `record 3 (UnitId 7): field "Radius": missing`. The index counts from
    // zero, and the key appears only once SetKey has run. As this throws, code after a failed
    // check can rely on the check.
    [[noreturn]] void Error(const std::string& field, const std::string& problem) const {
        Fail(_file + ": record " + _record + ": field \"" + _prefix + field + "\": " + problem);
    }

    // Notes the name before looking it up. The typed readers all come through here, which is how
    // Finish knows the fields that were asked for.
    const Json& Get(const char* field) {
        _seen.insert(field);
        auto it = _object.find(field);
        if (it == _object.end()) Error(field, "missing");
        return *it;
    }

    std::string String(const char* field) {
        const Json& j = Get(field);
        if (!j.is_string()) Error(field, "expected a string");
        return j.get<std::string>();
    }
    float Float(const char* field) {
        const Json& j = Get(field);
        if (!j.is_number()) Error(field, "expected a number");
        // Checked before narrowing: a double beyond the float range does not convert.
        const double v = j.get<double>();
        if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
            Error(field, "out of range");
        return static_cast<float>(v);
    }
    /// A real number within [low, high].
    float Float(const char* field, float low, float high) {
        const float v = Float(field);
        // Both bounds are allowed. The value is already narrowed to float, so 0.05 in a file
        // equals a bound of 0.05f and passes.
        if (v < low || v > high) Error(field, "must be from " + Number(low) + " to " + Number(high));
        return v;
    }
    // std::to_string writes six decimals. Trailing zeros go first, then a bare point: 0.050000
    // becomes 0.05, and 10000.000000 becomes 10000 because the point stops the trimming.
    static std::string Number(float v) {
        std::string text = std::to_string(v);
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.') text.pop_back();
        return text;
    }
    int Int(const char* field) {
        const Json& j = Get(field);
        // The library treats a number written with a decimal point as a float, so 3.0 is refused
        // although its value is whole.
        if (!j.is_number_integer()) Error(field, "expected a whole number");
        // Read as 64 bits so that a value such as 3000000000 reaches the range check instead of
        // being narrowed first.
        const auto v = j.get<std::int64_t>();
        if (v < INT32_MIN || v > INT32_MAX) Error(field, "out of range");
        return static_cast<int>(v);
    }
    bool Bool(const char* field) {
        const Json& j = Get(field);
        if (!j.is_boolean()) Error(field, "expected true or false");
        return j.get<bool>();
    }
    // E is deduced from the parse function passed in, so the field's type and its name table
    // cannot be mixed up.
    template <class E>
    E Enum(const char* field, bool (*parse)(std::string_view, E&)) {
        const std::string name = String(field);
        E value{};
        if (!parse(name, value)) Error(field, "unknown name \"" + name + "\"");
        return value;
    }
    ::Color Color(const char* field) {
        const std::string text = String(field);
        ::Color c;
        if (!::Color::TryParseHtml(text, c)) Error(field, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        return c;
    }
    // Takes either a plain number or the object form with mantissa and exponent, so a file can use
    // the short form for ordinary sizes.
    BigAmount Amount(const char* field) {
        const Json& j = Get(field);
        if (j.is_number()) {
            BigAmount a(j.get<double>());
            if (!std::isfinite(j.get<double>())) Error(field, "expected a finite number");
            return a;
        }
        BigAmount a;
        if (!TryReadBigAmount(j, a)) Error(field, "expected a number or {\"mantissa\", \"exponent\"}");
        return a;
    }
    PolynomialData Polynomial(const char* field) {
        const Json& j = Get(field);
        if (!j.is_object()) Error(field, "expected an object");
        // The prefix lets errors show the full path, such as `ValuePolynomialData.Base`.
        RecordReader inner(j, _file, 0, _prefix + field + ".");
        // Replaces the placeholder index 0 with the outer record's label, so errors inside the
        // polynomial still name the right record and key.
        inner._record = _record;
        PolynomialData p;
        p.Base = inner.Float("Base");
        p.GrowthRate = inner.Float("GrowthRate");
        p.Exponent = inner.Float("Exponent");
        p.PolynomialOption = inner.Enum<PolynomialOption>("PolynomialOption", TryParsePolynomialOption);
        p.IsInteger = inner.Bool("IsInteger");
        // The inner reader has its own set of seen names. The outer Finish sees the polynomial as
        // a single field and would not notice an unknown member inside it.
        inner.Finish();
        return p;
    }
    std::vector<int> IntList(const char* field) {
        const Json& j = Get(field);
        if (!j.is_array()) Error(field, "expected a list of whole numbers");
        std::vector<int> out;
        for (const auto& e : j) {
            if (!e.is_number_integer()) Error(field, "expected a list of whole numbers");
            out.push_back(e.get<int>());
        }
        return out;
    }
    // An empty list passes. Workshop groups refuse one afterwards, while an event may have no open
    // days at all.
    std::vector<std::string> StringList(const char* field) {
        const Json& j = Get(field);
        if (!j.is_array()) Error(field, "expected a list of strings");
        std::vector<std::string> out;
        for (const auto& e : j) {
            if (!e.is_string()) Error(field, "expected a list of strings");
            out.push_back(e.get<std::string>());
        }
        return out;
    }

    /// An optional list of one-time level rewards: levels from 2 (level 1 is where a run starts) to
    /// `lastLevel`, rising, each paying a positive amount of gold.
    std::vector<EpisodeMilestone> Milestones(const char* field, int lastLevel) {
        if (!_object.contains(field)) {
            _seen.insert(field);
            return {};
        }
        const Json& j = Get(field);
        if (!j.is_array()) Error(field, "expected a list of {\"Level\", \"Gold\"}");
        std::vector<EpisodeMilestone> out;
        int index = 0;
        for (const auto& e : j) {
            RecordReader inner(e, _file, 0, _prefix + field + "[" + std::to_string(index++) + "].");
            inner._record = _record;
            EpisodeMilestone m;
            m.Level = inner.Int("Level");
            if (m.Level < 2 || m.Level > lastLevel)
                inner.Error("Level", "must be from 2 to " + std::to_string(lastLevel));
            if (!out.empty() && m.Level <= out.back().Level)
                inner.Error("Level",
                            "must be above the level before it (" + std::to_string(out.back().Level) + ")");
            m.Gold = inner.Amount("Gold");
            if (!(m.Gold > BigAmount())) inner.Error("Gold", "must be above 0");
            inner.Finish();
            out.push_back(m);
        }
        return out;
    }

    /// Members that no field claimed are typos or stale fields.
    void Finish() const {
        // Call this after the last field has been read: a field not yet asked for would be
        // reported as unknown.
        for (auto it = _object.begin(); it != _object.end(); ++it)
            if (!_seen.count(it.key())) Error(it.key(), "unknown field");
    }

private:
    // A reference, not a copy, so the parsed file must outlive the reader. The loading blocks keep
    // it in a local `root` for that reason.
    const Json& _object;
    std::string _file;
    std::string _record;
    std::string _prefix;
    std::set<std::string> _seen;
};

// Hands back the object it was given, so the caller must hold `root` in a variable while looping
// over the result.
const Json& RecordList(const Json& root, const std::string& file) {
    if (!root.is_array()) Fail(file + ": expected a list of records");
    return root;
}

// The key stays in the set even if a later field of the same record fails, so another record with
// that key is still reported as a duplicate.
template <class Key>
void CheckUnique(std::set<Key>& keys, const Key& key, const RecordReader& reader, const char* field,
                 const std::string& shown) {
    if (!keys.insert(key).second) reader.Error(field, "duplicate key " + shown);
}

// Binary mode keeps the bytes as they are on disk, which the comparison between loads depends on.
// A file that cannot be opened gives nullopt, distinct from the empty text of an empty file.
std::optional<std::string> ReadFromDir(const std::string& dir, const std::string& relative) {
    std::ifstream in(dir + "/" + relative, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

}  // namespace

namespace {
// The player's kinds are the ids 0 to n - 1, each marked `Player`; every other id is an enemy.
// Everything that buys, lists or stores kinds by id (the army panel, the run state, the potion
// pages) relies on that.
void CheckPlayerKinds(const std::vector<UnitData>& units, int& count) {
    std::set<int> playerIds;
    for (const UnitData& unit : units)
        if (unit.UnitType == UnitType::Player) playerIds.insert(unit.UnitId);
    if (playerIds.empty())
        Fail(std::string(GameResources::UNITS_FILE) + ": needs at least one player unit kind");
    const int n = static_cast<int>(playerIds.size());
    for (int id = 0; id < n; ++id)
        if (!playerIds.count(id))
            Fail(std::string(GameResources::UNITS_FILE) + ": player unit kind " + std::to_string(id) +
                 " missing (the " + std::to_string(n) + " player kinds take the ids 0 to " +
                 std::to_string(n - 1) + ")");
    count = n;
}
}  // namespace

namespace {
/// The last catalogue read whole from a data folder, with the text of every file it read. The
/// design data stays the same for the life of a process; one that sets the game up many times (the
/// test executables) reads the files each time but parses them again only when one has changed.
struct LastLoad {
    // Held by the folder form of Load from start to finish, so the comparison, the parse and the
    // refresh of this record cannot interleave between threads.
    std::mutex Mutex;
    std::string Dir;
    // Filled from the loader's own requests, so it lists exactly the files the tables were built
    // from, without a second list of names to maintain.
    std::vector<std::pair<std::string, std::optional<std::string>>> Files;
    // A separate copy with its own pointers, so it stays usable after the catalogue that was
    // loaded is cleared or destroyed.
    GameResources Tables;
    bool Valid = false;
};

LastLoad& Last() {
    // A function-local static is built on first use and only once, even when several threads
    // arrive together.
    static LastLoad last;
    return last;
}
}  // namespace

// Takes the short way only when the folder and the file texts match the last good load. A load
// that fails forgets the remembered tables, so the next call parses again.
DataLoadResult GameResources::Load(const std::string& dataDir) {
    LastLoad& last = Last();
    std::lock_guard<std::mutex> lock(last.Mutex);
    // Folders are compared as plain strings: "data" and "data/" count as different and lead to a
    // full parse. The last condition keeps the remembered catalogue from being copied onto itself.
    if (last.Valid && last.Dir == dataDir && &last.Tables != this) {
        // A file that has since vanished reads as nullopt, which differs from the stored text, so
        // it also leads to the full load and its error report.
        bool same = true;
        for (const auto& [relative, text] : last.Files)
            if (ReadFromDir(dataDir, relative) != text) {
                same = false;
                break;
            }
        if (same) {
            CopyTablesFrom(last.Tables);
            return DataLoadResult::Success();
        }
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> files;
    DataLoadResult result = Load(
        [&dataDir, &files](const std::string& relative) {
            // Keeps each text as it is handed to the parser. Reading the files again afterwards
            // could remember a text that differs from the one parsed.
            files.emplace_back(relative, ReadFromDir(dataDir, relative));
            return files.back().second;
        },
        dataDir);
    // Dropped before the refresh, so neither a failed load nor an exception during the copy leaves
    // old or half-copied tables marked as usable.
    last.Valid = false;
    if (result) {
        last.Dir = dataDir;
        last.Files = std::move(files);
        last.Tables.CopyTablesFrom(*this);
        last.Valid = true;
    }
    return result;
}

void GameResources::CopyTablesFrom(const GameResources& other) {
    _loaded = other._loaded;
    _totalUnit = other._totalUnit;
    _unitDatas = other._unitDatas;
    _dailyTaskDatas = other._dailyTaskDatas;
    _workshopUpgradeDatas = other._workshopUpgradeDatas;
    _workshopUpgradeGroups = other._workshopUpgradeGroups;
    _cardDatas = other._cardDatas;
    _eventDatas = other._eventDatas;
    _potionUnitUpgradeDatas = other._potionUnitUpgradeDatas;
    _dungeonEventDatas = other._dungeonEventDatas;
    _defaultButtonPressedSprite = other._defaultButtonPressedSprite;
    _defaultButtonSprite = other._defaultButtonSprite;
    _disabledButtonSprite = other._disabledButtonSprite;
    _twoButtonSprite = other._twoButtonSprite;
    _disabledTwoButtonSprite = other._disabledTwoButtonSprite;
    _blueButtonSprite = other._blueButtonSprite;
    _blueButtonPressedSprite = other._blueButtonPressedSprite;
    _episodeDatas = other._episodeDatas;
    _unitIndex = other._unitIndex;
    _cardIndex = other._cardIndex;
    // The copied pointers still point into `other`'s tables: the same records, at the same places, here.
    auto rebase = [](const auto* record, const auto& from, const auto& to) {
        return &to[static_cast<size_t>(record - from.data())];
    };
    for (WorkshopUpgradeGroupData& group : _workshopUpgradeGroups)
        for (const WorkshopUpgradeData*& upgrade : group.WorkshopUpgradeDatas)
            upgrade = rebase(upgrade, other._workshopUpgradeDatas, _workshopUpgradeDatas);
    for (EpisodeData& episode : _episodeDatas)
        for (const UnitData*& enemy : episode.Enemies) enemy = rebase(enemy, other._unitDatas, _unitDatas);
    for (DungeonEventData& stage : _dungeonEventDatas)
        for (const UnitData*& enemy : stage.Enemies) enemy = rebase(enemy, other._unitDatas, _unitDatas);
    UnitPortraits::Bind(_unitDatas);
}

void GameResources::Clear() {
    _loaded = false;
    _totalUnit = 0;
    _unitDatas.clear();
    _dailyTaskDatas.clear();
    _workshopUpgradeDatas.clear();
    _workshopUpgradeGroups.clear();
    _cardDatas.clear();
    _eventDatas.clear();
    _potionUnitUpgradeDatas.clear();
    _dungeonEventDatas.clear();
    _episodeDatas.clear();
    _unitIndex.clear();
    _cardIndex.clear();
    _defaultButtonPressedSprite.clear();
    _defaultButtonSprite.clear();
    _disabledButtonSprite.clear();
    _twoButtonSprite.clear();
    _disabledTwoButtonSprite.clear();
    _blueButtonSprite.clear();
    _blueButtonPressedSprite.clear();
}

// What the reading of one catalogue shares across its files: the errors so far, the unit ids and
// workshop upgrades read (later files check their references against them), and the enemy lists
// resolved once every file is read.
struct CatalogueLoad {
    CatalogueLoad(const GameResources::FileReader& read, const std::string& where)
        : Read(read), Where(where) {}

    const GameResources::FileReader& Read;
    const std::string& Where;
    std::vector<std::string> Errors;
    std::set<int> UnitIds;
    bool UnitsRead = false;
    std::set<int> UpgradeKeys;
    bool UpgradesClean = false;  // every upgrade record read, none missing
    std::vector<std::vector<int>> EpisodeEnemies;
    std::vector<std::vector<int>> DungeonEnemies;

    /// Runs `body`; a data error it throws is listed and answered with false.
    template <class Body>
    bool Attempt(const Body& body) {
        try {
            body();
            return true;
        } catch (const DataError& error) {
            Errors.push_back(error.Message);
            return false;
        }
    }
    /// The file's tree, shared with the last load that read the same text.
    std::shared_ptr<const Json> Parse(const char* file) const {
        std::optional<std::string> text = Read(file);
        if (!text) Fail(std::string(file) + ": cannot be read" + (Where.empty() ? "" : " from " + Where));
        return ParseFileOnce(file, *text);
    }
    static std::vector<int> UnitList(RecordReader& r, const char* field) {
        std::vector<int> ids = r.IntList(field);
        if (ids.empty()) r.Error(field, "needs at least one unit kind");
        return ids;
    }
    /// Every id names a unit kind (checked only when the units file was read).
    void CheckUnits(const std::vector<int>& ids, RecordReader& r, const char* field) const {
        if (!UnitsRead) return;
        for (int id : ids)
            if (!UnitIds.count(id)) r.Error(field, "unknown unit id " + std::to_string(id));
    }
};

DataLoadResult GameResources::Load(const FileReader& read, const std::string& where) {
    Clear();
    // Every file is read and every record checked, so one pass names all the errors: a record's first
    // error ends that record, a file-wide error ends that file. Checks that would only repeat an
    // earlier error (kinds missing from a file with a broken record, references into a file that
    // could not be read) are left out.
    CatalogueLoad load(read, where);
    try {
        ReadUnits(load);
        ReadDailyTasks(load);
        ReadWorkshop(load);
        ReadCards(load);
        ReadEvents(load);
        ReadPotionUpgrades(load);
        ReadDungeonStages(load);
        ReadEpisodes(load);
        ReadButtonImages(load);
        if (!load.Errors.empty()) throw DataError{};
        IndexAndResolve(load);
    } catch (const DataError& error) {
        if (!error.Message.empty()) load.Errors.push_back(error.Message);
    } catch (const std::exception& error) {
        load.Errors.push_back(std::string("design data: ") + error.what());
    }
    if (!load.Errors.empty()) {
        Clear();
        for (const std::string& error : load.Errors) Log::Error(error);
        return DataLoadResult::Failures(std::move(load.Errors));
    }
    _loaded = true;
    UnitPortraits::Bind(_unitDatas);
    return DataLoadResult::Success();
}

void GameResources::ReadUnits(CatalogueLoad& load) {
    std::vector<std::string>& errors = load.Errors;
    auto attempt = [&load](const auto& body) { return load.Attempt(body); };
    auto parse = [&load](const char* file) { return load.Parse(file); };
    std::set<int>& unitIds = load.UnitIds;
    bool& unitsRead = load.UnitsRead;
    attempt([&] {
        const std::shared_ptr<const Json> tree = parse(UNITS_FILE);
        const Json& root = *tree;
        std::set<int>& ids = unitIds;
        const size_t before = errors.size();
        int index = 0;
        const Json& records = RecordList(root, UNITS_FILE);
        unitsRead = true;
        for (const auto& item : records)
            attempt([&] {
                RecordReader r(item, UNITS_FILE, index++);
                UnitData u;
                u.UnitId = r.Int("UnitId");
                r.SetKey("UnitId " + std::to_string(u.UnitId));
                CheckUnique(ids, u.UnitId, r, "UnitId", std::to_string(u.UnitId));
                u.Name = r.String("Name");
                u.Description = r.String("Description");
                // Sane ranges: a body of 1e30 or a speed of 1e9 breaks the geometry and physics.
                u.Radius = r.Float("Radius", 0.05f, 5.0f);
                u.BasePower = r.Float("BasePower", 0.0f, 1e6f);
                u.BaseHealth = r.Float("BaseHealth", 0.0f, 1e6f);
                u.BaseAttackSpeed = r.Float("BaseAttackSpeed", 0.0f, 20.0f);
                u.MoveSpeed = r.Float("MoveSpeed", 0.0f, 50.0f);
                u.RotateSpeed = r.Float("RotateSpeed", 0.0f, 10000.0f);
                u.AttackDistance = r.Float("AttackDistance", 0.0f, 50.0f);
                u.ProjectileSpeed = r.Float("ProjectileSpeed", 0.0f, 100.0f);
                u.AreaDamageRadius = r.Float("AreaDamageRadius", 0.0f, 10.0f);
                if (u.BasePower > 0.0f && u.BaseAttackSpeed <= 0.0f)
                    r.Error("BaseAttackSpeed", "must be above 0 for a unit that attacks");
                u.Sprite = r.String("Sprite");
                u.Prefab = r.String("Prefab");
                u.ProjectilePrefab = r.String("ProjectilePrefab");
                u.CharacterType = r.Enum<::CharacterType>("CharacterType", TryParseCharacterType);
                u.UnitType = r.Enum<::UnitType>("UnitType", TryParseUnitType);
                if (u.BaseHealth <= 0.0f) r.Error("BaseHealth", "must be above 0");
                if (u.Prefab.empty()) r.Error("Prefab", "must name a character template");
                r.Finish();
                _unitDatas.push_back(std::move(u));
            });
        if (errors.size() != before) return;
        CheckPlayerKinds(_unitDatas, _totalUnit);
    });
}

void GameResources::ReadDailyTasks(CatalogueLoad& load) {
    std::vector<std::string>& errors = load.Errors;
    auto attempt = [&load](const auto& body) { return load.Attempt(body); };
    auto parse = [&load](const char* file) { return load.Parse(file); };
    attempt([&] {
        const std::shared_ptr<const Json> tree = parse(DAILY_TASKS_FILE);
        const Json& root = *tree;
        std::set<int> keys;
        const size_t before = errors.size();
        int index = 0;
        for (const auto& item : RecordList(root, DAILY_TASKS_FILE))
            attempt([&] {
                RecordReader r(item, DAILY_TASKS_FILE, index++);
                DailyTaskData d;
                d.Task = r.Enum<DailyTask>("Task", TryParseDailyTask);
                r.SetKey(DailyTaskName(d.Task));
                if (d.Task == DailyTask::Max) r.Error("Task", "Max is a count, not a task");
                CheckUnique(keys, static_cast<int>(d.Task), r, "Task", DailyTaskName(d.Task));
                d.Description = r.String("Description");
                d.MinValue = r.Int("MinValue");
                d.MaxValue = r.Int("MaxValue");
                d.ValueType = r.Enum<DailyTaskValueType>("ValueType", TryParseDailyTaskValueType);
                d.IsEpisodeMultiplyEnabled = r.Bool("IsEpisodeMultiplyEnabled");
                if (d.MaxValue <= d.MinValue) r.Error("MaxValue", "must be above MinValue");
                r.Finish();
                _dailyTaskDatas.push_back(std::move(d));
            });
        if (errors.size() != before) return;
        for (int t = 0; t < static_cast<int>(DailyTask::Max); ++t)
            if (!keys.count(t))
                Fail(std::string(DAILY_TASKS_FILE) + ": task \"" + DailyTaskName(static_cast<DailyTask>(t)) +
                     "\" missing");
    });
}

void GameResources::ReadWorkshop(CatalogueLoad& load) {
    std::vector<std::string>& errors = load.Errors;
    auto attempt = [&load](const auto& body) { return load.Attempt(body); };
    auto parse = [&load](const char* file) { return load.Parse(file); };
    std::set<int>& upgradeKeys = load.UpgradeKeys;
    bool& upgradesClean = load.UpgradesClean;
    attempt([&] {
        const std::shared_ptr<const Json> tree = parse(WORKSHOP_UPGRADES_FILE);
        const Json& root = *tree;
        std::set<int>& keys = upgradeKeys;
        const size_t before = errors.size();
        int index = 0;
        for (const auto& item : RecordList(root, WORKSHOP_UPGRADES_FILE))
            attempt([&] {
                RecordReader r(item, WORKSHOP_UPGRADES_FILE, index++);
                WorkshopUpgradeData w;
                w.WorkshopUpgrade = r.Enum<::WorkshopUpgrade>("WorkshopUpgrade", TryParseWorkshopUpgrade);
                r.SetKey(WorkshopUpgradeName(w.WorkshopUpgrade));
                CheckUnique(keys, static_cast<int>(w.WorkshopUpgrade), r, "WorkshopUpgrade",
                            WorkshopUpgradeName(w.WorkshopUpgrade));
                w.IsOverrideCost = r.Bool("IsOverrideCost");
                w.Title = r.String("Title");
                w.Description = r.String("Description");
                w.ValueFormat = r.String("ValueFormat");
                w.CostPolynomailData = r.Polynomial("CostPolynomailData");
                w.ValuePolynomialData = r.Polynomial("ValuePolynomialData");
                w.MaxLevel = r.Int("MaxLevel");
                if (w.MaxLevel < 1) r.Error("MaxLevel", "must be at least 1");
                r.Finish();
                _workshopUpgradeDatas.push_back(std::move(w));
            });
        if (errors.size() != before) return;
        for (int k = 0; k <= static_cast<int>(WorkshopUpgrade::StartCash); ++k)
            if (!keys.count(k))
                Fail(std::string(WORKSHOP_UPGRADES_FILE) + ": upgrade \"" +
                     WorkshopUpgradeName(static_cast<WorkshopUpgrade>(k)) + "\" missing");
        upgradesClean = true;
    });
    attempt([&] {
        const std::shared_ptr<const Json> tree = parse(WORKSHOP_GROUPS_FILE);
        const Json& root = *tree;
        std::set<std::string> titles, assets;
        std::set<int> grouped;
        int index = 0;
        for (const auto& item : RecordList(root, WORKSHOP_GROUPS_FILE))
            attempt([&] {
                RecordReader r(item, WORKSHOP_GROUPS_FILE, index++);
                WorkshopUpgradeGroupData g;
                g.AssetName = r.String("AssetName");
                r.SetKey(g.AssetName);
                CheckUnique(assets, g.AssetName, r, "AssetName", "\"" + g.AssetName + "\"");
                g.WorkshopCategory = r.Enum<::WorkshopCategory>("WorkshopCategory", TryParseWorkshopCategory);
                g.Title = r.String("Title");
                CheckUnique(titles, g.Title, r, "Title", "\"" + g.Title + "\"");
                g.Cost = r.Amount("Cost");
                for (const auto& name : r.StringList("WorkshopUpgradeDatas")) {
                    const WorkshopUpgradeData* w = nullptr;
                    for (const auto& data : _workshopUpgradeDatas)
                        if (name == WorkshopUpgradeName(data.WorkshopUpgrade)) w = &data;
                    // An upgrade whose own record is broken was reported there already.
                    ::WorkshopUpgrade named{};
                    if (!w && !upgradesClean && TryParseWorkshopUpgrade(name, named)) continue;
                    if (!w) r.Error("WorkshopUpgradeDatas", "unknown upgrade \"" + name + "\"");
                    if (!grouped.insert(static_cast<int>(w->WorkshopUpgrade)).second)
                        r.Error("WorkshopUpgradeDatas",
                                "upgrade \"" + name + "\" already belongs to a group");
                    g.WorkshopUpgradeDatas.push_back(w);
                }
                if (g.WorkshopUpgradeDatas.empty())
                    r.Error("WorkshopUpgradeDatas", "needs at least one upgrade");
                r.Finish();
                _workshopUpgradeGroups.push_back(std::move(g));
            });
    });
}

void GameResources::ReadCards(CatalogueLoad& load) {
    std::vector<std::string>& errors = load.Errors;
    auto attempt = [&load](const auto& body) { return load.Attempt(body); };
    auto parse = [&load](const char* file) { return load.Parse(file); };
    attempt([&] {
        const std::shared_ptr<const Json> tree = parse(CARDS_FILE);
        const Json& root = *tree;
        std::set<int> keys;
        const size_t before = errors.size();
        int index = 0;
        for (const auto& item : RecordList(root, CARDS_FILE))
            attempt([&] {
                RecordReader r(item, CARDS_FILE, index++);
                CardData c;
                c.Card = r.Enum<CardEnum>("Card", TryParseCardEnum);
                r.SetKey(CardEnumName(c.Card));
                if (c.Card == CardEnum::None || c.Card == CardEnum::MaxCardCount)
                    r.Error("Card", std::string(CardEnumName(c.Card)) + " is not a card");
                CheckUnique(keys, static_cast<int>(c.Card), r, "Card", CardEnumName(c.Card));
                c.Title = r.String("Title");
                c.Description = r.String("Description");
                c.Rarity = r.Enum<CardRarity>("Rarity", TryParseCardRarity);
                c.ValuePolynomialData = r.Polynomial("ValuePolynomialData");
                c.ValueFraction = r.Int("ValueFraction");
                c.Sprite = r.String("Sprite");
                r.Finish();
                _cardDatas.push_back(std::move(c));
            });
        if (errors.size() != before) return;
        for (int k = 0; k < static_cast<int>(CardEnum::MaxCardCount); ++k)
            if (!keys.count(k))
                Fail(std::string(CARDS_FILE) + ": card \"" + CardEnumName(static_cast<CardEnum>(k)) +
                     "\" missing");
    });
}

void GameResources::ReadEvents(CatalogueLoad& load) {
    std::vector<std::string>& errors = load.Errors;
    auto attempt = [&load](const auto& body) { return load.Attempt(body); };
    auto parse = [&load](const char* file) { return load.Parse(file); };
    attempt([&] {
        const std::shared_ptr<const Json> tree = parse(EVENTS_FILE);
        const Json& root = *tree;
        std::set<int> keys;
        const size_t before = errors.size();
        int index = 0;
        for (const auto& item : RecordList(root, EVENTS_FILE))
            attempt([&] {
                RecordReader r(item, EVENTS_FILE, index++);
                EventData e;
                e.EventType = r.Enum<EventTypeEnum>("EventType", TryParseEventTypeEnum);
                r.SetKey(EventTypeEnumName(e.EventType));
                CheckUnique(keys, static_cast<int>(e.EventType), r, "EventType",
                            EventTypeEnumName(e.EventType));
                e.Color = r.Color("Color");
                e.Sprite = r.String("Sprite");
                e.Title = r.String("Title");
                e.MaxLevel = r.Int("MaxLevel");
                if (e.MaxLevel < 1) r.Error("MaxLevel", "must be at least 1");
                std::set<int> days;
                for (const auto& name : r.StringList("EventDays")) {
                    DayOfWeek day{};
                    if (!TryParseDayOfWeek(name, day)) r.Error("EventDays", "unknown name \"" + name + "\"");
                    if (!days.insert(static_cast<int>(day)).second)
                        r.Error("EventDays", "day \"" + name + "\" listed twice");
                    e.EventDays.push_back(day);
                }
                r.Finish();
                _eventDatas.push_back(std::move(e));
            });
        if (errors.size() != before) return;
        for (int k = 0; k <= static_cast<int>(EventTypeEnum::Dungeon); ++k)
            if (!keys.count(k))
                Fail(std::string(EVENTS_FILE) + ": event \"" +
                     EventTypeEnumName(static_cast<EventTypeEnum>(k)) + "\" missing");
    });
}

void GameResources::ReadPotionUpgrades(CatalogueLoad& load) {
    std::vector<std::string>& errors = load.Errors;
    auto attempt = [&load](const auto& body) { return load.Attempt(body); };
    auto parse = [&load](const char* file) { return load.Parse(file); };
    attempt([&] {
        const std::shared_ptr<const Json> tree = parse(POTION_UPGRADES_FILE);
        const Json& root = *tree;
        std::set<int> keys;
        const size_t before = errors.size();
        int index = 0;
        for (const auto& item : RecordList(root, POTION_UPGRADES_FILE))
            attempt([&] {
                RecordReader r(item, POTION_UPGRADES_FILE, index++);
                PotionUnitUpgradeData p;
                p.Upgrade = r.Enum<PotionUpgrade>("Upgrade", TryParsePotionUpgrade);
                r.SetKey(PotionUpgradeName(p.Upgrade));
                CheckUnique(keys, static_cast<int>(p.Upgrade), r, "Upgrade", PotionUpgradeName(p.Upgrade));
                p.Title = r.String("Title");
                p.Description = r.String("Description");
                p.ValuePolynomialData = r.Polynomial("ValuePolynomialData");
                p.MaxLevel = r.Int("MaxLevel");
                if (p.MaxLevel < 1) r.Error("MaxLevel", "must be at least 1");
                r.Finish();
                _potionUnitUpgradeDatas.push_back(std::move(p));
            });
        if (errors.size() != before) return;
        for (int k = 0; k <= static_cast<int>(PotionUpgrade::HealerTeamHealPower); ++k)
            if (!keys.count(k))
                Fail(std::string(POTION_UPGRADES_FILE) + ": upgrade \"" +
                     PotionUpgradeName(static_cast<PotionUpgrade>(k)) + "\" missing");
    });
}

void GameResources::ReadDungeonStages(CatalogueLoad& load) {
    std::vector<std::string>& errors = load.Errors;
    auto attempt = [&load](const auto& body) { return load.Attempt(body); };
    auto parse = [&load](const char* file) { return load.Parse(file); };
    auto unitList = [](RecordReader& r, const char* field) { return CatalogueLoad::UnitList(r, field); };
    auto checkUnits = [&load](const std::vector<int>& ids, RecordReader& r, const char* field) {
        load.CheckUnits(ids, r, field);
    };
    std::vector<std::vector<int>>& dungeonEnemies = load.DungeonEnemies;
    attempt([&] {
        const std::shared_ptr<const Json> tree = parse(DUNGEON_FILE);
        const Json& root = *tree;
        const size_t before = errors.size();
        int index = 0;
        for (const auto& item : RecordList(root, DUNGEON_FILE))
            attempt([&] {
                const int stage = index++;
                RecordReader r(item, DUNGEON_FILE, stage);
                r.SetKey("stage " + std::to_string(stage + 1));
                DungeonEventData d;
                d.EnemyColor = r.Color("EnemyColor");
                dungeonEnemies.push_back(unitList(r, "Enemies"));
                checkUnits(dungeonEnemies.back(), r, "Enemies");
                d.StartHP = r.Amount("StartHP");
                if (d.StartHP.Sign() <= 0) r.Error("StartHP", "must be above 0");
                d.EnemyCount = r.Int("EnemyCount");
                if (d.EnemyCount < 1 || d.EnemyCount > MAX_STAGE_ENEMIES)
                    r.Error("EnemyCount", "must be from 1 to " + std::to_string(MAX_STAGE_ENEMIES));
                r.Finish();
                _dungeonEventDatas.push_back(std::move(d));
            });
        if (errors.size() == before && _dungeonEventDatas.empty())
            Fail(std::string(DUNGEON_FILE) + ": needs at least one stage");
    });
}

void GameResources::ReadEpisodes(CatalogueLoad& load) {
    std::vector<std::string>& errors = load.Errors;
    auto attempt = [&load](const auto& body) { return load.Attempt(body); };
    auto parse = [&load](const char* file) { return load.Parse(file); };
    auto unitList = [](RecordReader& r, const char* field) { return CatalogueLoad::UnitList(r, field); };
    auto checkUnits = [&load](const std::vector<int>& ids, RecordReader& r, const char* field) {
        load.CheckUnits(ids, r, field);
    };
    std::vector<std::vector<int>>& episodeEnemies = load.EpisodeEnemies;
    attempt([&] {
        const std::shared_ptr<const Json> tree = parse(EPISODES_FILE);
        const Json& root = *tree;
        const size_t before = errors.size();
        int index = 0;
        for (const auto& item : RecordList(root, EPISODES_FILE))
            attempt([&] {
                const int episode = index++;
                RecordReader r(item, EPISODES_FILE, episode);
                r.SetKey("episode " + std::to_string(episode + 1));
                EpisodeData e;
                e.EnemyColor = r.Color("EnemyColor");
                episodeEnemies.push_back(unitList(r, "Enemies"));
                checkUnits(episodeEnemies.back(), r, "Enemies");
                e.Sprite = r.String("Sprite");
                e.Milestones = r.Milestones("Milestones", EPISODE_LEVELS);
                r.Finish();
                _episodeDatas.push_back(std::move(e));
            });
        if (errors.size() == before && _episodeDatas.empty())
            Fail(std::string(EPISODES_FILE) + ": needs at least one episode");
    });
}

void GameResources::ReadButtonImages(CatalogueLoad& load) {
    auto attempt = [&load](const auto& body) { return load.Attempt(body); };
    auto parse = [&load](const char* file) { return load.Parse(file); };
    attempt([&] {
        const std::shared_ptr<const Json> tree = parse(UI_FILE);
        const Json& root = *tree;
        RecordReader r(root, UI_FILE, 0);
        r.SetKey("buttons");
        _defaultButtonPressedSprite = r.String("DefaultButtonPressedSprite");
        _defaultButtonSprite = r.String("DefaultButtonSprite");
        _disabledButtonSprite = r.String("DisabledButtonSprite");
        _twoButtonSprite = r.String("TwoButtonSprite");
        _disabledTwoButtonSprite = r.String("DisabledTwoButtonSprite");
        _blueButtonSprite = r.String("BlueButtonSprite");
        _blueButtonPressedSprite = r.String("BlueButtonPressedSprite");
        r.Finish();
    });
}

// The lists are complete: index them and resolve the unit references.
void GameResources::IndexAndResolve(CatalogueLoad& load) {
    for (size_t i = 0; i < _unitDatas.size(); ++i) _unitIndex[_unitDatas[i].UnitId] = i;
    for (size_t i = 0; i < _cardDatas.size(); ++i) _cardIndex[static_cast<int>(_cardDatas[i].Card)] = i;
    for (size_t i = 0; i < _episodeDatas.size(); ++i)
        for (int id : load.EpisodeEnemies[i])
            _episodeDatas[i].Enemies.push_back(&_unitDatas[_unitIndex.at(id)]);
    for (size_t i = 0; i < _dungeonEventDatas.size(); ++i)
        for (int id : load.DungeonEnemies[i])
            _dungeonEventDatas[i].Enemies.push_back(&_unitDatas[_unitIndex.at(id)]);
}

// An unknown id is logged on each call and answered with a default record, so callers need no null
// check. A reference into the table is good only until the next load or clear.
const UnitData& GameResources::GetUnitData(int characterId) const {
    auto it = _unitIndex.find(characterId);
    if (it != _unitIndex.end()) return _unitDatas[it->second];
    // Static, so the returned reference stays valid after the call; all unknown ids share this one
    // record.
    static const UnitData EMPTY{};
    Log::Error("No unit data for unit id " + std::to_string(characterId));
    return EMPTY;
}

// An unknown id takes the fallback of GetUnitData: it is logged, and the default record's prefab
// name is returned.
const std::string& GameResources::GetCharacterPrefab(int characterId) const {
    return GetUnitData(characterId).Prefab;
}

const CardData& GameResources::GetCardData(CardEnum cardEnum) const {
    auto it = _cardIndex.find(static_cast<int>(cardEnum));
    if (it != _cardIndex.end()) return _cardDatas[it->second];
    static const CardData EMPTY{};
    // Logs the number rather than the name, since a value outside the enum may have no name to
    // show.
    Log::Error(std::string("No card data for card ") + std::to_string(static_cast<int>(cardEnum)));
    return EMPTY;
}

// Matches the key against the names of the loaded cards only, so before a successful load every
// key gives None. An unknown key is not logged.
CardEnum GameResources::GetCardEnum(const std::string& cardKey) const {
    for (const auto& c : _cardDatas)
        if (cardKey == CardEnumName(c.Card)) return c.Card;
    return CardEnum::None;
}

// Unlike the unit and card lookups, this gives nullptr without logging when nothing matches, so
// callers must check. The pointer leads into the table and ends with the next load or clear.
const EventData* GameResources::GetEventData(EventTypeEnum eventType) const {
    for (const auto& e : _eventDatas)
        if (e.EventType == eventType) return &e;
    return nullptr;
}

int GameResources::GetPotionUnitId(PotionUpgrade potionUpgrade) const {
    const std::string_view upgrade = PotionUpgradeName(potionUpgrade);
    for (int id = 0; id < _totalUnit; ++id) {
        const std::string& name = GetUnitData(id).Name;
        if (!name.empty() && upgrade.substr(0, name.size()) == name) return id;
    }
    return -1;
}

const PotionUnitUpgradeData* GameResources::GetPotionUnitUpgradeData(PotionUpgrade potionUpgrade) const {
    for (const auto& p : _potionUnitUpgradeDatas)
        if (p.Upgrade == potionUpgrade) return &p;
    return nullptr;
}

// Searches the list in order; keys were checked to be unique while loading, so the first match is
// the only one.
const DailyTaskData* GameResources::GetDailyTask(DailyTask dailyTask) const {
    for (const auto& d : _dailyTaskDatas)
        if (d.Task == dailyTask) return &d;
    return nullptr;
}

// The key is the enumerator's name, as in the group lists of the data files, not the Title shown
// in the record.
const WorkshopUpgradeData* GameResources::GetWorkshopUpgradeData(const std::string& key) const {
    for (const auto& w : _workshopUpgradeDatas)
        if (key == WorkshopUpgradeName(w.WorkshopUpgrade)) return &w;
    return nullptr;
}

// Here the key is the group's Title and not its AssetName, although both are unique. The match is
// exact, so changing a title in the data breaks callers that use the old one.
const WorkshopUpgradeGroupData* GameResources::GetWorkshopUpgradeGroupData(const std::string& key) const {
    for (const auto& g : _workshopUpgradeGroups)
        if (g.Title == key) return &g;
    return nullptr;
}
