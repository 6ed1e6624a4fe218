#pragma once
// The host of runs nobody watches: each form's prompt goes to the console and the form is answered
// as cancelled (a question as No), a file dialog with no file.
#include "platform/window/dialog_host.h"

DialogHost& Dialog_ConsoleHost();
