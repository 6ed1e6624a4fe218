/*
 * Parses ini text into nested maps, answers lookups from them and builds the text again on Save.
 * Parse drives ReadSection and ReadKey, which share the cursor m_position and the newline count
 * m_lineCounter over m_text. The maps are sorted by name, so creation ids and key orders carry the
 * order of adding that Save restores. Edits set the dirty flag, which decides whether Save touches
 * the file.
 */
#include "runner/shell/ini_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runner/core/memory_manager.h"
#include "runner/core/files/loadsave.h"

IniFile::IniFile(const char* fileName, bool) : m_fileName(fileName ? fileName : ""), m_hasName(fileName != nullptr) {
    LoadText();
    Parse();
}

// Fails without changing m_text when there is no name or no file. The loaded buffer belongs to the
// caller, so it is freed once copied.
bool IniFile::LoadText() {
    if (!m_hasName) return false;
    int32_t size = 0;
    char* bytes = File_LoadFromSaveOrRead(m_fileName.c_str(), &size);
    if (!bytes) return false;
    m_text.assign(bytes, static_cast<size_t>(size));
    VH_FREE(bytes);
    m_hasText = true;
    return true;
}

bool IniFile::ParseFromString(std::string_view text) {
    m_text.assign(text);
    m_hasText = true;
    return Parse();
}

// Comment characters count as blank, which lets SkipBlanks stop on them and skip the comment. A
// position past the end is not blank, and that ends its loop.
bool IniFile::IsBlankAt(size_t position) const {
    if (position >= m_text.size()) return false;
    char c = m_text[position];
    return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '#' || c == ';';
}

void IniFile::SkipBlanks() {
    while (IsBlankAt(m_position)) {
        char c = m_text[m_position];
        if (c == '#' || c == ';') {
            size_t end = m_text.find('\n', m_position);
            // Moves past the newline that ends the comment and counts it, so ReadKey can tell that
            // a line has ended.
            m_position = end == std::string::npos ? m_text.size() : end + 1;
            if (end != std::string::npos) ++m_lineCounter;
        } else {
            if (c == '\n') ++m_lineCounter;
            ++m_position;
        }
    }
}

bool IniFile::ReadSection(std::string& name) {
    SkipBlanks();
    // Searches forward from the cursor, so anything before the next '[' is passed over. Without a
    // closing bracket the cursor goes to the end, which also ends Parse's loop.
    size_t open = m_text.find('[', m_position);
    size_t close = open == std::string::npos ? open : m_text.find(']', open + 1);
    if (close == std::string::npos) {
        m_position = m_text.size();
        return false;
    }
    name = m_text.substr(open + 1, close - open - 1);
    m_lineCounter += static_cast<int32_t>(std::count(m_text.begin() + m_position, m_text.begin() + close, '\n'));
    m_position = close + 1;
    return true;
}

bool IniFile::ReadKey(std::string& name, std::string& value) {
    SkipBlanks();
    // The cursor stays on '[' so that Parse sees a new section beginning.
    if (m_position >= m_text.size() || m_text[m_position] == '[') return false;
    size_t equals = m_text.find('=', m_position);
    if (equals == std::string::npos) {
        m_position = m_text.size();
        return false;
    }
    size_t nameEnd = equals;
    while (nameEnd > m_position && IsBlankAt(nameEnd - 1)) --nameEnd;
    name = m_text.substr(m_position, nameEnd - m_position);
    m_lineCounter += static_cast<int32_t>(std::count(m_text.begin() + m_position, m_text.begin() + equals, '\n'));
    m_position = equals + 1;
    // SkipBlanks may run over the line end, so the count is compared afterwards. In "a=" followed
    // by the line "b=1" it rises by one: a is dropped and the cursor already stands on b.
    const int32_t line = m_lineCounter;
    SkipBlanks();
    if (m_lineCounter != line) return false;  // nothing (or only a comment) after '='

    const size_t start = m_position;
    const char first = start < m_text.size() ? m_text[start] : '\0';
    if (first == '"' || first == '\'') {
        // Only the same quote character or the line end closes the value, so "a;b" in quotes keeps
        // its semicolon and a double-quoted text may hold an apostrophe.
        size_t end = m_text.find_first_of(std::string{first, '\r', '\n'}, start + 1);
        if (end == std::string::npos) end = m_text.size();
        value = m_text.substr(start + 1, end - start - 1);
        m_position = end;
        if (end < m_text.size() && m_text[end] == first) {
            // Whatever follows the closing quote on that line is skipped, so it is not taken for
            // the next key.
            size_t lineEnd = m_text.find_first_of("\r\n", end);
            m_position = lineEnd == std::string::npos ? m_text.size() : lineEnd;
        }
        return true;
    }
    // An unquoted value stops at a comment or the line end and loses trailing spaces and tabs:
    // "speed = 5 ; fast" gives "5".
    size_t end = m_text.find_first_of("\r\n#;", start);
    if (end == std::string::npos) end = m_text.size();
    m_position = end;
    while (end > start && (m_text[end - 1] == ' ' || m_text[end - 1] == '\t')) --end;
    value = m_text.substr(start, end - start);
    return true;
}

// Callers check first that the name is absent; an existing section would get a new id and move to
// the end of the saved text.
IniSection& IniFile::AddSection(const std::string& name) {
    IniSection& section = m_sections[name];
    section.name = name;
    section.creationId = m_nextSectionId++;
    return section;
}

bool IniFile::Parse() {
    // Text is dropped after parsing, so a further call reads the named file again. Sections
    // already held are kept, and the same headers in the new text count as repeats.
    if (!m_hasText && !LoadText()) return false;
    m_position = 0;
    m_lineCounter = 0;
    // Steps over a UTF-8 byte order mark, which would otherwise not count as blank.
    if (m_text.size() > 2 && static_cast<uint8_t>(m_text[0]) == 0xEF && static_cast<uint8_t>(m_text[1]) == 0xBB)
        m_position = static_cast<uint8_t>(m_text[2]) == 0xBF ? 3 : 0;

    // A repeated header starts no new section; the keys under it are dropped, so the earlier section
    // stays exactly as read.
    IniSection* current = nullptr;
    std::string name, value;
    auto startSection = [&] {
        if (!ReadSection(name)) return false;
        current = m_sections.count(name) ? nullptr : &AddSection(name);
        return true;
    };
    startSection();
    // Each pass moves the cursor: ReadKey consumes text, or it stops at '[' and startSection
    // consumes the header.
    while (m_position < m_text.size()) {
        if (ReadKey(name, value)) {
            // The first value of a repeated key wins; later ones are read and dropped.
            if (current && !current->keys.count(name)) {
                current->keys.emplace(name, IniKey{name, value, current->nextOrder++});
                ++current->keyCount;
            }
        } else if (m_position < m_text.size() && m_text[m_position] == '[') {
            startSection();
        }
    }
    m_text.clear();
    m_text.shrink_to_fit();
    m_hasText = false;
    return true;
}

const IniSection* IniFile::FindSection(const char* section) const {
    if (!section) return nullptr;
    auto it = m_sections.find(section);
    return it == m_sections.end() ? nullptr : &it->second;
}

const IniKey* IniFile::FindKey(const char* section, const char* key) const {
    const IniSection* found = FindSection(section);
    if (!found || !key) return nullptr;
    auto it = found->keys.find(key);
    return it == found->keys.end() ? nullptr : &it->second;
}

bool IniFile::WriteString(const char* section, const char* key, const char* value) {
    // Set before the command test, so a flush finds the object dirty and Save writes the file even
    // if no value has changed. Other keys under SYSTEM_COMMAND are accepted but not stored.
    m_dirty = true;
    if (section && !std::strcmp(section, "SYSTEM_COMMAND")) {
        if (key && !std::strcmp(key, "INI_FILE_FLUSH") && value && !std::strcmp(value, "NOW")) Save();
        return true;
    }
    if (!section || !key) return false;
    auto it = m_sections.find(section);
    IniSection& target = it != m_sections.end() ? it->second : AddSection(section);
    auto keyIt = target.keys.find(key);
    if (keyIt == target.keys.end()) {
        // A new key takes the next order and goes last; an existing key keeps its place and only
        // its value changes.
        keyIt = target.keys.emplace(key, IniKey{key, "", target.nextOrder++}).first;
        ++target.keyCount;
    }
    keyIt->second.value = value ? value : "";
    return true;
}

bool IniFile::DeleteKey(const char* section, const char* key) {
    // A null section is treated like one that is not found.
    auto it = section ? m_sections.find(section) : m_sections.end();
    if (it == m_sections.end() || !key || !it->second.keys.erase(key)) return false;
    --it->second.keyCount;
    m_dirty = true;
    return true;
}

bool IniFile::DeleteSection(const char* section) {
    if (!section || !m_sections.erase(section)) return false;
    m_dirty = true;
    return true;
}

std::string IniFile::Save() {
    std::vector<const IniSection*> sections;
    size_t size = 0;
    for (const auto& [name, section] : m_sections) {
        sections.push_back(&section);
        // The 4 covers the two brackets and CR LF; the 5 below covers '=', two quotes and CR LF.
        size += name.size() + 4;
        for (const auto& [keyName, key] : section.keys) size += keyName.size() + key.value.size() + 5;
    }
    std::sort(sections.begin(), sections.end(),
              [](const IniSection* a, const IniSection* b) { return a->creationId < b->creationId; });
    std::string text;
    text.reserve(size);
    std::vector<const IniKey*> keys;
    for (const IniSection* section : sections) {
        text += '[';
        text += section->name;
        text += "]\r\n";
        keys.clear();
        for (const auto& entry : section->keys) keys.push_back(&entry.second);
        std::sort(keys.begin(), keys.end(), [](const IniKey* a, const IniKey* b) { return a->order < b->order; });
        for (const IniKey* key : keys) {
            text += key->name;
            text += "=\"";
            text += key->value;
            text += "\"\r\n";
        }
    }
    // An unchanged or unnamed object writes nothing, but the caller still gets the text.
    if (m_dirty && m_hasName) LoadSave_WriteSaveFile(m_fileName.c_str(), text.data(), static_cast<int32_t>(text.size()));
    m_dirty = false;
    return text;
}
