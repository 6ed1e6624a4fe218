#pragma once
// The game's event codes: an event is the pair (type, number), the key of an object's event table
// and of the per-event object lists. Every dispatch names its event with these; they sit in the core
// because the areas below the shell post asynchronous events by number too. The numbers are the
// game data's: content is made for them, so none may change.
#include <cstdint>

// Event types.
constexpr int32_t kEventCreate = 0;
constexpr int32_t kEventDestroy = 1;
constexpr int32_t kEventAlarm = 2;       // number: the alarm, 0 to 11
constexpr int32_t kEventStep = 3;        // number: a step kind below
constexpr int32_t kEventCollision = 4;   // number: the other instance's object index
constexpr int32_t kEventKeyboard = 5;    // number: a key code 8 to 255, or kKeyNone / kKeyAny
constexpr int32_t kEventMouse = 6;       // number: a mouse number below
constexpr int32_t kEventOther = 7;       // number: an Other or asynchronous number below
constexpr int32_t kEventDraw = 8;        // number: a draw kind below
constexpr int32_t kEventKeyPress = 9;    // numbers as Keyboard
constexpr int32_t kEventKeyRelease = 10; // numbers as Keyboard
constexpr int32_t kEventCleanUp = 12;
constexpr int32_t kEventGesture = 13;    // number: a gesture kind, or 64 + kind for the global one
constexpr int32_t kEventPreCreate = 14;
// The current-event type while a time line's moment runs (its number is the moment's step).
constexpr int32_t kEventTimeLineMoment = 100000;

// Step kinds (type kEventStep), in the order a frame runs them: begin, normal, end.
constexpr int32_t kStepNormal = 0, kStepBegin = 1, kStepEnd = 2;

// Keyboard, Key Press and Key Release numbers besides the key codes.
constexpr int32_t kKeyNone = 0, kKeyAny = 1;
constexpr int32_t kKeyFirst = 8, kKeyLast = 255;

// Mouse numbers. Button b is 1 left, 2 right, 3 middle: held kMouseHeld + b - 1, pressed
// kMousePressed + b - 1, released kMouseReleased + b - 1, and the global forms the same way.
constexpr int32_t kMouseHeld = 0, kMouseNoButton = 3, kMousePressed = 4, kMouseReleased = 7;
constexpr int32_t kMouseEnter = 10, kMouseLeave = 11;
constexpr int32_t kMouseGlobalHeld = 50, kMouseGlobalPressed = 53, kMouseGlobalReleased = 56;
constexpr int32_t kMouseWheelUp = 60, kMouseWheelDown = 61;

// Other numbers (type kEventOther).
constexpr int32_t kOtherOutsideRoom = 0;
constexpr int32_t kOtherIntersectBoundary = 1;
constexpr int32_t kOtherGameStart = 2;
constexpr int32_t kOtherGameEnd = 3;
constexpr int32_t kOtherRoomStart = 4;
constexpr int32_t kOtherRoomEnd = 5;
constexpr int32_t kOtherNoMoreLives = 6;
constexpr int32_t kOtherAnimationEnd = 7;
constexpr int32_t kOtherEndOfPath = 8;
constexpr int32_t kOtherNoMoreHealth = 9;
// User events 0 to 15 (event_user(n) is Other kOtherUserFirst + n).
constexpr int32_t kOtherUserFirst = 10, kUserEventCount = 16;
constexpr int32_t kOtherCloseButton = 30;
constexpr int32_t kOtherOutsideViewFirst = 40;   // + view, 0 to 7
constexpr int32_t kOtherBoundaryViewFirst = 50;  // + view, 0 to 7
constexpr int32_t kOtherAnimationUpdate = 58;    // a skeleton's pose before its world transform
constexpr int32_t kOtherAnimationEvent = 59;     // a skeleton animation's event key
constexpr int32_t kOtherBroadcastMessage = 76;   // sequence and sprite broadcast messages
constexpr int32_t kOtherRollbackStart = 77;
constexpr int32_t kOtherRollbackEvent = 78;
constexpr int32_t kOtherWallpaperConfig = 79;
constexpr int32_t kOtherWallpaperSubscription = 81;

// Asynchronous numbers (type kEventOther), delivered by the frame's asynchronous pass with
// async_load; the pass delivers only kAsyncFirst to 64, 66 to 75 and kAsyncAudioPlaybackEnded.
constexpr int32_t kAsyncFirst = 60;
constexpr int32_t kAsyncImageLoaded = 60;
constexpr int32_t kAsyncSoundLoaded = 61;
constexpr int32_t kAsyncHttp = 62;
constexpr int32_t kAsyncDialog = 63;
constexpr int32_t kAsyncIap = 66;
constexpr int32_t kAsyncCloud = 67;
constexpr int32_t kAsyncNetworking = 68;
constexpr int32_t kAsyncSteam = 69;
constexpr int32_t kAsyncSocial = 70;
constexpr int32_t kAsyncPush = 71;
constexpr int32_t kAsyncSaveLoad = 72;
constexpr int32_t kAsyncAudioRecording = 73;
constexpr int32_t kAsyncAudioPlayback = 74;
constexpr int32_t kAsyncSystem = 75;
constexpr int32_t kAsyncAudioPlaybackEnded = 80;

// Draw kinds (type kEventDraw).
constexpr int32_t kDrawNormal = 0, kDrawGUI = 64, kDrawBegin = 72, kDrawEnd = 73, kDrawGUIBegin = 74,
                  kDrawGUIEnd = 75, kDrawPre = 76, kDrawPost = 77;
