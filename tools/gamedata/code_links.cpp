#include "tools/gamedata/code_links.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>

#include "runner/core/vm/vm_instruction.h"
#include "tools/gamedata/bytecode_assembler.h"
#include "tools/gamedata/manifest_json.h"

namespace {

uint32_t WordAt(const std::vector<uint8_t>& bytes, uint32_t at) {
    uint32_t word;
    std::memcpy(&word, bytes.data() + at, 4);
    return word;
}

// The offsets where the entry's instructions start.
std::set<uint32_t> InstructionStarts(const std::vector<uint8_t>& bytes) {
    std::set<uint32_t> starts;
    for (uint64_t at = 0; at + 4 <= bytes.size(); at += VM_InstructionSize(WordAt(bytes, uint32_t(at))))
        starts.insert(uint32_t(at));
    return starts;
}

void ReadUses(const ManifestNode& list, const std::vector<uint8_t>& bytes, const std::set<uint32_t>& starts,
              bool (*takes)(uint32_t), const char* kind, bool named, std::vector<std::pair<uint32_t, std::string>>& out) {
    std::set<int64_t> seen;
    for (size_t i = 0; i < list.Length(); ++i) {
        const ManifestNode use = list.At(i);
        if (use.Length() != 2) use.Fail("a use is [instruction offset, name]");
        const int64_t at = use.At(0).Int(0);
        if (at < 0 || at >= int64_t(bytes.size()) || !starts.count(uint32_t(at)))
            use.At(0).Fail("no instruction starts at " + std::to_string(at));
        // A chain through one word twice would not advance.
        if (!seen.insert(at).second) use.At(0).Fail("a second use of the instruction at " + std::to_string(at));
        const uint32_t word = WordAt(bytes, uint32_t(at));
        if (at + int64_t(VM_InstructionSize(word)) > int64_t(bytes.size()))
            use.At(0).Fail("the instruction at " + std::to_string(at) + " runs past the bytecode");
        if (!takes(word)) use.At(0).Fail("the instruction at " + std::to_string(at) + " is not " + kind);
        out.emplace_back(uint32_t(at), use.At(1).Text(""));
        if (named && out.back().second.empty()) use.At(1).Fail("an empty name");
    }
}

}  // namespace

CodeNames GameData_ReadCodeNames(const ManifestNode& entry, const std::vector<uint8_t>& bytecode) {
    CodeNames names;
    if (!entry["variables"].Present() && !entry["functions"].Present() && !entry["texts"].Present()) return names;
    const std::set<uint32_t> starts = InstructionStarts(bytecode);
    ReadUses(entry["variables"], bytecode, starts, vmasm::IsVariableInstruction, "a variable push or pop", true,
             names.variables);
    ReadUses(entry["functions"], bytecode, starts, vmasm::IsCallInstruction, "a call", true, names.functions);
    ReadUses(entry["texts"], bytecode, starts, vmasm::IsTextInstruction, "a push of a text", false, names.texts);
    return names;
}

std::vector<std::string> GameData_NumberCodeTexts(std::vector<std::string> placed, const std::vector<CodeNames>& names,
                                                  std::vector<std::vector<uint8_t>>& bytecode) {
    // The string pool keeps each distinct text once, at its first place.
    std::map<std::string, uint32_t> index;
    for (const std::string& text : placed) index.emplace(text, uint32_t(index.size()));
    for (size_t u = 0; u < names.size(); ++u) {
        for (const auto& [at, text] : names[u].texts) {
            const auto [it, added] = index.emplace(text, uint32_t(index.size()));
            if (added) placed.push_back(text);
            std::memcpy(bytecode[u].data() + at + 4, &it->second, 4);
        }
    }
    return placed;
}

CodeLinks GameData_ChainCodeNames(ChunkBuilder& code, const std::vector<uint32_t>& bytecodeAt,
                                  const std::vector<CodeNames>& names) {
    // Occurrences by name in file order: entries are laid out in order, their uses sorted within
    // each. Each chain keeps the name's first use, whose text the record points at.
    struct Chain {
        const std::string* name;
        std::vector<uint32_t> at;  // CODE payload positions of the linked words' instructions
        int32_t kind = -1;
    };
    std::vector<Chain> variables, functions;
    std::map<std::string, size_t> variableIndex, functionIndex;
    const auto add = [](std::vector<Chain>& chains, std::map<std::string, size_t>& index, const std::string& name,
                        uint32_t at) -> Chain& {
        const auto [it, added] = index.emplace(name, chains.size());
        if (added) chains.push_back({&name, {}});
        chains[it->second].at.push_back(at);
        return chains[it->second];
    };
    const auto sorted = [](const std::vector<std::pair<uint32_t, std::string>>& uses) {
        std::vector<const std::pair<uint32_t, std::string>*> order;
        for (const auto& use : uses) order.push_back(&use);
        std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->first < b->first; });
        return order;
    };
    for (size_t u = 0; u < names.size(); ++u) {
        for (const auto* use : sorted(names[u].variables)) {
            Chain& chain = add(variables, variableIndex, use->second, bytecodeAt[u] + use->first);
            if (chain.at.size() > 1) continue;
            // The instance kind the record gives: the target the first instruction names, else self.
            const uint32_t word = code.ReadU32(chain.at[0]);
            chain.kind = (code.ReadU32(chain.at[0] + 4) & VM_REF_TARGET_IN_WORD) ? VM_Immediate(word) : -1;
        }
        for (const auto* use : sorted(names[u].functions))
            add(functions, functionIndex, use->second, bytecodeAt[u] + use->first + 4);  // the call's operand word
    }
    CodeLinks links;
    // A variable's chain runs through the low 27 bits of each reference word (the distance from this
    // instruction to the next); the upper bits keep the reference's flags.
    for (const Chain& chain : variables) {
        for (size_t k = 0; k < chain.at.size(); ++k) {
            const uint32_t distance = k + 1 < chain.at.size() ? chain.at[k + 1] - chain.at[k] : 0;
            if (distance > VM_REF_ID_MASK) throw std::length_error("the code is too large to link " + *chain.name);
            code.PatchU32(chain.at[k] + 4, (code.ReadU32(chain.at[k] + 4) & ~0x0FFFFFFFu) | distance);
        }
        const int32_t id = chain.kind == VM_TARGET_BUILTIN ? VM_TARGET_BUILTIN : -1;
        links.variables.push_back({chain.name->c_str(), chain.kind, id, uint32_t(chain.at.size()), 0});
        links.variableFirst.push_back(chain.at.front());
    }
    // A function's chain runs through the calls' operand words, each holding the distance to the next.
    for (const Chain& chain : functions) {
        for (size_t k = 0; k < chain.at.size(); ++k)
            code.PatchU32(chain.at[k], k + 1 < chain.at.size() ? chain.at[k + 1] - chain.at[k] : 0);
        links.functions.push_back({chain.name->c_str(), uint32_t(chain.at.size()), 0});
        links.functionFirst.push_back(chain.at.front());
    }
    return links;
}
