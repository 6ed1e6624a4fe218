#pragma once
// The runner's ini format: "[section]" lines and key=value lines, values optionally in double or
// single quotes, ';' and '#' starting comments. The whole text is parsed once; lookups are answered
// from memory (exact, case-sensitive byte comparison); Save writes everything back with CR LF line
// ends, every value in double quotes, sections and keys in the order they were first added.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

struct IniKey {
    std::string name;   // as written, case kept; lookups compare it byte for byte
    std::string value;  // unquoted; Save quotes it again
    int32_t order;  // position among the keys added to the section
};

struct IniSection {
    std::string name;         // between the brackets, blanks around it dropped
    int32_t keyCount = 0;     // keys held now (the map's size, kept for the built-ins)
    int32_t creationId = 0;   // when it was added in this file: Save writes sections in this order
    int32_t nextOrder = 0;  // orders are never reused, so a deletion cannot tie two keys
    std::map<std::string, IniKey> keys;  // by name; Save writes them by order, not by name
};

class IniFile {
public:
    IniFile() = default;
    // Reads the named file from the save area when it is there, otherwise through the read rules;
    // a missing file gives an empty object. The load flag is kept for callers; either way it is read.
    IniFile(const char* fileName, bool load);
    ~IniFile() = default;
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    bool ParseFromString(std::string_view text);
    bool Parse();

    const IniSection* FindSection(const char* section) const;
    const IniKey* FindKey(const char* section, const char* key) const;
    bool WriteString(const char* section, const char* key, const char* value);
    bool DeleteKey(const char* section, const char* key);
    bool DeleteSection(const char* section);
    // Builds the text; writes it (atomically, into the save area) when dirty and named.
    std::string Save();

    // Sections in the reader's order (byte-wise by name).
    const std::map<std::string, IniSection>& Sections() const { return m_sections; }
    bool IsDirty() const { return m_dirty; }
    const std::string& FileName() const { return m_fileName; }

private:
    bool IsBlankAt(size_t position) const;
    void SkipBlanks();
    bool ReadSection(std::string& name);
    bool ReadKey(std::string& name, std::string& value);
    bool LoadText();
    IniSection& AddSection(const std::string& name);

    std::string m_fileName;     // the save-area name Save writes; empty for a parsed text
    bool m_hasName = false;     // made with a name: Save writes the file, and Parse may read it
    std::string m_text;         // the text being parsed; kept only while parsing needs it
    bool m_hasText = false;     // m_text holds the file (or the string) to parse
    size_t m_position = 0;      // the parser's byte offset in m_text
    int32_t m_lineCounter = 0;  // newlines passed: a key with no value before the line ends is dropped
    std::map<std::string, IniSection> m_sections;  // by name
    int32_t m_nextSectionId = 0;  // the creationId the next new section gets
    bool m_dirty = false;         // changed since reading: Save has something to write
};
