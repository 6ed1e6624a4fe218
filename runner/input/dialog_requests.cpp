// The asynchronous forms: one request each in the request list, shown one at a time in the order they
// were made; the open form is polled every frame and its answer becomes the Dialog event's map.
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

#include "runner/core/async/http_request.h"
#include "runner/core/base/console.h"
#include "runner/core/base/host_window.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/files/special_folders.h"
#include "runner/core/runtime_errors.h"
#include "runner/input/dialog_console_host.h"
#include "runner/input/dialog_form.h"
#include "runner/input/dialogs.h"
#include "runner/core/core_state.h"

namespace {

// Joins the user name and password in the one answer buffer; InputQuery_Complete splits them at
// its first occurrence.
constexpr char kLoginSeparator = '\x1f';
constexpr int32_t kModeAsync = 3;

struct DIALOG_REQ_CONTEXT final : HTTP_REQ_CONTEXT {
    DialogForm form;
    // The answer as completing left it (bytes, possibly with inner zeros) and the dialog's status.
    std::string answer;
    int32_t status = 200;
    // The login's user-name length as completing recorded it.
    size_t userNameLength = 0;
    ~DIALOG_REQ_CONTEXT() override {
        SecureClear(form.password);
        SecureClear(answer);
    }
    // Writing through a volatile pointer keeps the compiler from dropping the zeros as dead
    // stores. The length is reset last, since the loop needs it.
    static void SecureClear(std::string& s) {
        volatile char* p = s.data();
        for (size_t i = 0; i < s.size(); ++i) p[i] = 0;
        s.clear();
    }
};

// The one shared state of the forms: the answer buffers and the open asynchronous form.
struct DialogState {
    char text[kDialogTextCapacity] = {};
    char password[kDialogTextCapacity] = {};
    int32_t mode = 0;
    // The request whose form is on screen, or -1 for none. PollOpen and InputQuery_Complete both
    // go by it.
    int32_t openId = -1;
    std::deque<DIALOG_REQ_CONTEXT*> queue;  // oldest first; only the first has a form on screen
    DialogHost* installed = nullptr;
};

DialogState& State() {
    static DialogState state;
    return state;
}

// Runs when a request joins an empty queue and again after a finished one has left it, which keeps
// the forms in order. The front request stays queued while its form is open.
void ShowNext() {
    DialogState& s = State();
    if (s.queue.empty()) {
        s.mode = 0;
        s.openId = -1;
        return;
    }
    DIALOG_REQ_CONTEXT* r = s.queue.front();
    s.mode = kModeAsync;
    s.openId = r->id;
    if (r->form.kind == DialogKind::Question) HostWindow_ProcessMessages();
    r->form.caption = r->form.kind == DialogKind::Login ? "Login" : Dialog_Caption();
    Dialog_Host().Open(r->form);
}

// Copies at most the buffer's capacity less the terminator.
size_t Keep(char* buffer, const std::string& text) {
    const size_t n = std::min(text.size(), kDialogTextCapacity - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return n;
}

// Writes the answer into the shared text buffer and passes it to InputQuery_Complete, which finds
// the request by openId.
void Answer(DialogKind kind, const DialogAnswer& a) {
    DialogState& s = State();
    switch (kind) {
        case DialogKind::Input: {
            const size_t n = Keep(s.text, a.ok ? a.text : "");
            InputQuery_Complete(a.ok ? 1 : 0, s.text, n);
            break;
        }
        case DialogKind::Question:
            // A question's text is "1" for yes and empty for no.
            Keep(s.text, a.ok ? "1" : "");
            InputQuery_Complete(a.ok ? 1 : 0, s.text, std::strlen(s.text));
            Console_Printf(a.ok ? "Finished dialog - IDOK\n" : "Finished dialog - IDCANCEL\n");
            break;
        case DialogKind::Message:
            // A message has no refusal, so it completes with status 1 whatever the host answered.
            Keep(s.text, "OK");
            InputQuery_Complete(1, s.text, 2);
            break;
        case DialogKind::Login: {
            if (!a.ok) {
                s.text[0] = 0;
                InputQuery_Complete(0, s.text, 0);
                break;
            }
            // User name, separator, password; completing marks the user name's end.
            const size_t user = Keep(s.text, a.text.substr(0, std::min(a.text.size(), kDialogTextCapacity / 2 - 1)));
            s.text[user] = kLoginSeparator;
            // Leaves room for the separator and the terminator. User "ann" and password "pw" give
            // user = 3 and pass = 2, six bytes in all with the separator.
            const size_t pass = std::min(a.password.size(), kDialogTextCapacity - user - 2);
            std::memcpy(s.text + user + 1, a.password.data(), pass);
            s.text[user + 1 + pass] = 0;
            InputQuery_Complete(int32_t(user), s.text, user + 1 + pass);
            // The request has its own copy by now, so the login is wiped from the shared buffer.
            std::memset(s.text, 0, user + 1 + pass);
            break;
        }
    }
}

void PollOpen(HTTP_REQ_CONTEXT* request) {
    auto* r = static_cast<DIALOG_REQ_CONTEXT*>(request);
    // Waiting requests have this callback too, but only the pending one whose form is open may
    // take the host's answer.
    if (r->state != kHttpStatePending || r->id != State().openId) return;
    DialogAnswer a;
    if (Dialog_Host().Poll(&a)) Answer(r->form.kind, a);
    // Runs whether or not an answer arrived; an empty string is harmless here.
    DIALOG_REQ_CONTEXT::SecureClear(a.password);
}

// Builds the event's map for a finished request, then takes the request off the queue and shows
// the next form.
int32_t BuildMap(HTTP_REQ_CONTEXT* request, void*, int32_t* asyncLoad) {
    auto* r = static_cast<DIALOG_REQ_CONTEXT*>(request);
    const double id = r->id;
    const double status = r->status;
    const std::string& answer = r->answer;
    switch (r->form.kind) {
        // The value is the number the text starts with: "12abc" gives 12, and text with no leading
        // number gives 0.
        case DialogKind::Input:
            *asyncLoad = DsMap_CreateFromList({{"id", id, nullptr},
                                               {"result", 0, answer.c_str()},
                                               {"value", std::atof(answer.c_str()), nullptr},
                                               {"status", status, nullptr}});
            break;
        // The value comes from the status, not from the text.
        case DialogKind::Question:
            *asyncLoad = DsMap_CreateFromList({{"id", id, nullptr},
                                               {"result", 0, answer.c_str()},
                                               {"value", status != 0 ? 1.0 : 0.0, nullptr},
                                               {"status", status, nullptr}});
            break;
        case DialogKind::Message:
            *asyncLoad = DsMap_CreateFromList({{"id", id, nullptr}, {"status", status, nullptr}});
            break;
        case DialogKind::Login: {
            // The password is what follows the separator, none when there is no separator.
            const size_t cut = std::min(r->userNameLength, answer.size());
            const std::string user = answer.substr(0, cut);
            // Skips the zero byte that replaced the separator. For "ann", a zero byte and "pw",
            // cut is 3 and the password starts at byte 4.
            std::string password = cut < answer.size() ? std::string(answer.c_str() + cut + 1) : "";
            *asyncLoad = DsMap_CreateFromList({{"id", id, nullptr},
                                               {"username", 0, user.c_str()},
                                               {"password", 0, password.c_str()},
                                               {"status", status, nullptr}});
            // The map has been built, so the password copy and the stored answer are wiped now
            // rather than when the request is destroyed.
            DIALOG_REQ_CONTEXT::SecureClear(password);
            DIALOG_REQ_CONTEXT::SecureClear(r->answer);
            break;
        }
    }
    DialogState& s = State();
    // Searches for the request instead of popping the front, so one that is no longer queued
    // removes nothing.
    for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
        if (*it != r) continue;
        s.queue.erase(it);
        break;
    }
    ShowNext();
    return kAsyncDialog;
}

}  // namespace

// An installed host comes first, then the console when headless or when message boxes are off,
// then the window. The choice is made afresh on each call.
DialogHost& Dialog_Host() {
    DialogState& s = State();
    if (s.installed) return *s.installed;
    if (Core_State().errors.headless || !Win32_MessageBoxesShown()) return Dialog_ConsoleHost();
    return Dialog_WindowHost();
}

// Null restores the automatic choice. Only the pointer is kept, so the host must outlive its
// installation.
void Dialog_SetHost(DialogHost* host) { State().installed = host; }

std::string Dialog_Caption() {
    const char* caption = HostWindow_Caption();
    // A std::string cannot be built from a null pointer, so a missing caption becomes empty text.
    return caption ? caption : "";
}

int32_t Dialog_Queue(DialogKind kind, const std::string& text, const std::string& defaultText,
                     const std::string& password) {
    auto* r = new DIALOG_REQ_CONTEXT();
    r->form.kind = kind;
    r->form.text = text;
    r->form.defaultText = defaultText.substr(0, kDialogTextCapacity - 1);
    r->form.password = password.substr(0, kDialogTextCapacity - 1);
    r->state = kHttpStatePending;
    r->complete = BuildMap;
    r->poll = PollOpen;
    // Added to the request list before the queue, because ShowNext reads the request's id.
    const int32_t id = HttpRequests_Add(r);
    DialogState& s = State();
    s.queue.push_back(r);
    // Only a request that finds the queue empty is shown now; a later one waits until BuildMap
    // removes those before it.
    if (s.queue.size() == 1) ShowNext();
    return id;
}

// The length is passed explicitly because a login answer is copied byte by byte and may hold inner
// zeros.
void InputQuery_Complete(int32_t status, const char* answer, size_t length) {
    std::lock_guard hold(HttpMutex());
    auto* r = static_cast<DIALOG_REQ_CONTEXT*>(HttpRequests_Find(State().openId));
    // The completion callback doubles as a type tag: only requests made by Dialog_Queue carry
    // BuildMap, so the dialog's own fields are touched only after this test.
    if (!r || r->complete != BuildMap) return;
    r->state = kHttpStateDone;
    if (r->form.kind == DialogKind::Login) {
        // Status: the user name's length, plus one with the separator made its terminator.
        const char* separator = static_cast<const char*>(std::memchr(answer, kLoginSeparator, length));
        const size_t user = separator ? size_t(separator - answer) : length;
        r->userNameLength = user;
        // "ann" gives 3 + 1 = 4, while an empty user name gives 0. A status of 0 from the caller
        // overrides either on the next line.
        r->status = user != 0 ? int32_t(user) + 1 : 0;
        if (status == 0) r->status = 0;
        r->answer.assign(answer, length);
        // The separator becomes a zero byte in place, so the answer keeps its length and BuildMap
        // can still find the password behind it.
        if (user < length) r->answer[user] = 0;
        return;
    }
    r->status = status;
    r->answer.assign(answer, length);
}

// Closes the window form without an answer and forgets the queued requests without deleting them.
// With openId at -1, PollOpen matches none of them.
void Dialog_ResetQueue() {
    WindowForm_Close();
    DialogState& s = State();
    s.queue.clear();
    s.mode = 0;
    s.openId = -1;
}

// Takes the extension from the first pattern: "Text (*.txt)|*.txt;*.log" gives "txt". A filter
// without a bar, or with no dot after it, gives none.
std::string Dialog_DefaultExtension(const std::string& filter) {
    const size_t bar = filter.find('|');
    if (bar == std::string::npos) return "";
    // Searching from the bar skips dots in the description before it.
    const size_t dot = filter.find('.', bar);
    if (dot == std::string::npos) return "";
    size_t end = filter.find_first_of("|;", dot + 1);
    // The last pattern has no delimiter after it, so it runs to the end of the filter.
    if (end == std::string::npos) end = filter.size();
    const std::string extension = filter.substr(dot + 1, end - dot - 1);
    // "*.*" asks for no particular extension.
    return extension.find_first_of("*?") == std::string::npos ? extension : "";
}
