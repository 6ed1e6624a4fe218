// Each language's fixed rows (texts/upgrades/fixed_rows.json): the last key's numbers and the lines
// and factors its wording quotes, read as data so translators keep them beside their tables.
#include <json-c/json.h>

#include "tools/content/content_files.h"
#include "tools/content/upgrade_rules.h"
#include "tools/gamedata/manifest.h"

namespace {
constexpr const char* kFile = "content: texts/upgrades/fixed_rows.json: ";

// Being noreturn, it lets callers use a value straight after its check, and lets
// Upgrade_ReadFixedRows end without a return.
[[noreturn]] void Fail(const std::string& what) { throw ManifestError(kFile + what); }

// Gives null for an absent key and for JSON null, so callers treat both as missing.
json_object* Member(json_object* o, const char* key) {
    json_object* v = nullptr;
    return json_object_object_get_ex(o, key, &v) ? v : nullptr;
}

// JSON such as 1 parses as an integer and 0.95 as a double, so both count. A text such as "0.95"
// does not, though json_object_get_double would convert it.
bool IsNumber(json_object* v) { return json_object_is_type(v, json_type_double) || json_object_is_type(v, json_type_int); }

// Keeps the numbers in the order the object lists them. An empty object is accepted and gives an
// empty list; a missing one fails.
std::vector<std::pair<std::string, double>> LastKey(json_object* o, const std::string& language) {
    if (!o || !json_object_is_type(o, json_type_object)) Fail(language + ": needs \"last_key\", an object of numbers");
    std::vector<std::pair<std::string, double>> out;
    json_object_object_foreach(o, name, value) {
        if (!IsNumber(value)) Fail(language + ": \"last_key\": \"" + std::string(name) + "\" is not a number");
        out.emplace_back(name, json_object_get_double(value));
    }
    return out;
}

// {"key": "t_0_1", "<field>": text or number}
UpgradeQuotedRow Quoted(json_object* o, const std::string& language) {
    UpgradeQuotedRow row;
    const std::string where = language + ": \"fixed\": ";
    if (!o || !json_object_is_type(o, json_type_object)) Fail(where + "a row is not an object");
    // "key" may stand before or after the field. The first other name becomes the row's field and
    // a second one fails, so quoting two fields of one entry takes two rows.
    json_object_object_foreach(o, name, value) {
        const std::string n = name;
        if (n == "key") {
            if (!json_object_is_type(value, json_type_string)) Fail(where + "\"key\" is not a text");
            row.key = json_object_get_string(value);
        } else if (!row.field.empty()) {
            Fail(where + "a row names one field, not \"" + row.field + "\" and \"" + n + "\"");
        } else if (json_object_is_type(value, json_type_string)) {
            row.field = n, row.isText = true, row.text = json_object_get_string(value);
        } else if (IsNumber(value)) {
            row.field = n, row.number = json_object_get_double(value);
        } else {
            Fail(where + "\"" + n + "\" is neither a text nor a number");
        }
    }
    if (row.key.empty() || row.field.empty()) Fail(where + "a row needs \"key\" and one field");
    // Only "line1" to "line3" count as lines; "line4" and "line12" do not.
    const bool line = row.field.size() == 5 && row.field.rfind("line", 0) == 0 && row.field[4] >= '1' && row.field[4] <= '3';
    // Catches both mismatches: "line1" given a number, and "scale1" given a text.
    if (row.isText != line) Fail(where + "\"" + row.key + "\": a line is a text and a factor a number");
    return row;
}
}  // namespace

UpgradeFixedRows Upgrade_ReadFixedRows(const std::filesystem::path& dir, const std::string& language) {
    const JsonPtr root = ContentFile_Read(dir / "fixed_rows.json");
    json_object* languages = Member(root.get(), "languages");
    if (!languages || !json_object_is_type(languages, json_type_array)) Fail("needs \"languages\", a list");
    for (size_t i = 0; i < json_object_array_length(languages); ++i) {
        json_object* entry = json_object_array_get_idx(languages, i);
        json_object* name = entry ? Member(entry, "language") : nullptr;
        // Entries without a name are passed over, and the first whose name matches exactly is
        // used; a later duplicate is never read.
        if (!name || language != json_object_get_string(name)) continue;
        UpgradeFixedRows rows;
        rows.lastKey = LastKey(Member(entry, "last_key"), language);
        // "fixed" is optional and leaves no quoted rows when absent, whereas "last_key" is
        // required of the matching entry.
        if (json_object* fixed = Member(entry, "fixed")) {
            if (!json_object_is_type(fixed, json_type_array)) Fail(language + ": \"fixed\" is not a list");
            for (size_t k = 0; k < json_object_array_length(fixed); ++k)
                rows.quoted.push_back(Quoted(json_object_array_get_idx(fixed, k), language));
        }
        return rows;
    }
    // A language without an entry is an error rather than an empty result, so a misspelt name
    // cannot pass as a language with nothing fixed.
    Fail("no entry for " + language);
}
