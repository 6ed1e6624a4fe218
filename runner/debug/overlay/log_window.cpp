/*
 * Shows the log with a command line below it, with history and a completion popup. InputText calls
 * OnInput, which handles Tab, the arrow keys and a call on every frame; Enter leads to Submit,
 * which runs the line or, with the popup open, picks the current candidate. A pick is only noted
 * in chosen: the text is changed later, inside the input callback, because the UI owns the buffer
 * while the box is active. Candidates come from Complete, and Draw shows them in a second window
 * under the box.
 */
#include <imgui.h>

#include <cctype>
#include <cstring>

#include "runner/core/base/console.h"
#include "runner/debug/overlay/console_command.h"
#include "runner/debug/overlay/log_text.h"
#include "runner/debug/overlay/overlay_windows.h"

namespace {
// The UI takes a plain function, so Draw passes the window as user data and it is recovered here.
int Callback(ImGuiInputTextCallbackData* data) { return static_cast<VHLogWindow*>(data->UserData)->OnInput(data); }

// Everything from the given position to the end goes, including text after the cursor.
void Replace(ImGuiInputTextCallbackData* data, int from, const std::string& text) {
    data->DeleteChars(from, data->BufTextLen - from);
    data->InsertChars(from, text.c_str());
}
}  // namespace

// In "foo ba" with the cursor at the end, the scan stops at 4 and steps back once more, giving
// start 3 and the word " ba". For the first word of a line start is 0.
std::string VHLogWindow::CompletionWord(const ImGuiInputTextCallbackData* data, int* start) const {
    int from = data->CursorPos;
    while (from > 0 && !std::isspace(static_cast<unsigned char>(data->Buf[from - 1]))) --from;
    if (from > 0) --from;  // the whitespace belongs to the word, so later words match nothing
    *start = from;
    return std::string(data->Buf + from, size_t(data->CursorPos - from));
}

void VHLogWindow::Complete(const ImGuiInputTextCallbackData* data) {
    int start = 0;
    const std::string word = CompletionWord(data, &start);
    // With the popup open this runs every frame, so a word as long as the last one searched is not
    // looked up again. One character is too short to search for.
    if (word.size() < 2 || int(word.size()) == completedLength) return;
    completedLength = int(word.size());
    candidates = DebugConsole_Candidates(word);
    if (candidates.empty()) return;
    popupOpen = true;
    current = 0;
    reclaimFocus = true;
}

// With candidates showing, the arrow keys move through them; otherwise they step through the
// history.
int VHLogWindow::OnInput(ImGuiInputTextCallbackData* data) {
    switch (data->EventFlag) {
        case ImGuiInputTextFlags_CallbackCompletion: Complete(data); break;
        case ImGuiInputTextFlags_CallbackHistory: {
            const bool up = data->EventKey == ImGuiKey_UpArrow;
            if (popupOpen && !candidates.empty()) {
                const int n = int(candidates.size());
                // Wraps at both ends: with three candidates, up from 0 gives 2 and down from 2
                // gives 0.
                current = up ? (current <= 0 ? n - 1 : current - 1) : (current + 1) % n;
                scrollToSelection = true;
                break;
            }
            if (history.empty()) break;
            const int last = int(history.size()) - 1;
            // The first press of either arrow brings up the newest line. After that up goes to
            // older lines and down to newer ones, wrapping round.
            if (historyCursor < 0) historyCursor = last;
            else if (up) historyCursor = historyCursor == 0 ? last : historyCursor - 1;
            else historyCursor = historyCursor == last ? 0 : historyCursor + 1;
            Replace(data, 0, history[size_t(historyCursor)]);
            break;
        }
        case ImGuiInputTextFlags_CallbackAlways:
            if (!popupOpen) break;
            // Nothing is picked yet, so the candidates are refreshed as the word changes.
            if (chosen < 0) {
                Complete(data);
                break;
            }
            if (chosen < int(candidates.size())) {
                int start = 0;
                CompletionWord(data, &start);
                // Picking "bar" for "foo ba" moves start from 3 to 4, and the line becomes "foo
                // bar".
                if (start > 0) ++start;  // keep the whitespace
                Replace(data, start, candidates[size_t(chosen)]);
            }
            popupOpen = false;
            chosen = current = -1;
            break;
        default: break;
    }
    return 0;
}

void VHLogWindow::Submit() {
    // With the popup open, Enter picks the current candidate and runs nothing; a second Enter
    // sends the line.
    if (popupOpen) {
        chosen = current;
        return;
    }
    autoScroll = true;
    std::string line = input;
    // The splitter takes a writable buffer, so it gets a copy and the line itself stays whole for
    // the history and the echo.
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    std::vector<char*> words = DebugConsole_SplitWords(buffer.data());
    // A blank line is neither stored nor run, but the box is still cleared below.
    if (!words.empty()) {
        history.push_back(line);
        Console_PrintfDebug(">%s\n", line.c_str());
        DebugConsole_Execute(int(words.size()), words.data(), false);
    }
    input[0] = '\0';
    reclaimFocus = true;
    // No history line is selected now, so the next arrow press starts from the newest again.
    historyCursor = -1;
    popupOpen = false;
    current = -1;
    completedLength = -1;
}

void VHLogWindow::Draw() {
    ImGui::SetNextWindowSize(ImVec2(500, 400), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("console###Log", &open)) {
        // Height kept free under the scrolling text for the separator and the input row.
        const float footer = ImGui::GetStyle().ItemSpacing.y + ImGui::GetFrameHeightWithSpacing();
        ImGui::BeginChild("scrolling", ImVec2(0, -footer), false, ImGuiWindowFlags_HorizontalScrollbar);
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 1));
        // The text is drawn under the log's lock, so a line appended by another thread waits until
        // this call ends.
        LogText_With([](const std::string& text) { ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size()); });
        if (autoScroll) ImGui::SetScrollHereY(1.0f);
        ImGui::PopStyleVar();
        ImGui::EndChild();
        ImGui::Separator();
        // Focus is requested for the next item, so this has to come before the input box.
        if (ImGui::IsWindowAppearing() || reclaimFocus) {
            ImGui::SetKeyboardFocusHere();
            reclaimFocus = false;
        }
        ImGui::PushItemWidth(ImGui::GetWindowWidth() - 12 * ImGui::GetFontSize());
        ImGuiInputTextFlags flags = ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackCompletion |
                                    ImGuiInputTextFlags_CallbackHistory | ImGuiInputTextFlags_CallbackAlways;
        if (popupOpen) flags |= ImGuiInputTextFlags_AlwaysOverwrite;
        if (ImGui::InputText("##Console", input, sizeof input, flags, Callback, this)) Submit();
        ImGui::PopItemWidth();
        // Read before another item is drawn, as these give the last item's rectangle; the popup is
        // placed by them.
        const ImVec2 boxMin = ImGui::GetItemRectMin(), boxMax = ImGui::GetItemRectMax();
        // A click in the popup takes the focus from the box. Giving it back makes the box active
        // again, so that its callback runs and inserts the pick.
        if (chosen >= 0) ImGui::SetKeyboardFocusHere(-1);
        if (ImGui::IsWindowFocused() && !ImGui::IsAnyItemActive() && !ImGui::IsMouseClicked(0) &&
            ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) {
            popupOpen = false;
            chosen = current = -1;
            input[0] = '\0';
            ImGui::SetKeyboardFocusHere(-1);
        }
        ImGui::SameLine();
        if (ImGui::Button("Clear")) LogText_Clear();
        ImGui::SameLine();
        if (ImGui::Button("Copy")) ImGui::LogToClipboard();
        // Refers to the current window, so it is read before End and kept for the closing test
        // below.
        const bool logFocused = ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows);
        StoreCollapsed();
        // The console window ends here so that the popup is a window of its own; this path
        // therefore returns before the StoreCollapsed and End at the bottom.
        ImGui::End();
        if (popupOpen) {
            ImGui::SetNextWindowPos(ImVec2(boxMin.x, boxMax.y));
            // Four lines high; longer lists scroll.
            ImGui::SetNextWindowSize(ImVec2(boxMax.x - boxMin.x - 60, ImGui::GetTextLineHeightWithSpacing() * 4));
            const ImGuiWindowFlags popup = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                           ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                           ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoNav;
            ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
            ImGui::Begin("input_popup", nullptr, popup);
            ImGui::PushAllowKeyboardFocus(false);
            for (int i = 0; i < int(candidates.size()); ++i) {
                ImGui::PushID(i);
                const bool isCurrent = i == current;
                if (isCurrent) ImGui::PushStyleColor(ImGuiCol_Border, IM_COL32(255, 0, 0, 255));
                if (ImGui::Selectable(candidates[size_t(i)].c_str(), isCurrent)) chosen = i;
                if (isCurrent) {
                    ImGui::PopStyleColor();
                    // Scrolls only after an arrow key has moved the selection, so the user can
                    // otherwise scroll the list freely.
                    if (scrollToSelection) {
                        ImGui::SetScrollHereY(0.5f);
                        scrollToSelection = false;
                    }
                }
                ImGui::PopID();
            }
            ImGui::PopAllowKeyboardFocus();
            const bool popupFocused = ImGui::IsWindowFocused();
            ImGui::End();
            ImGui::PopStyleVar();
            // Focus gone elsewhere closes the popup, unless a pick is still waiting for the
            // callback to insert it.
            if (!logFocused && !popupFocused && chosen < 0) popupOpen = false;
        }
        return;
    }
    // Reached when Begin returned false, as for a collapsed window: the state is stored and the
    // window ended here too.
    StoreCollapsed();
    ImGui::End();
}
