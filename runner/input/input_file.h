#pragma once
// The raw input file of "-record FILE" and "-playback FILE": one fixed 5,146-byte little-endian
// record of the frame copy per frame, written after each frame's input or read in place of the live
// input. The file name is taken as it stands (not redirected to the save area).
#include <cstdint>
#include <string>

struct InputFrameState;

constexpr int kInputFileRecordSize = 5146;

// What the command line asked for; both options set the one name, and playback wins.
struct InputFileOptions {
    bool record = false, playback = false;
    std::string name;
};
// The command line's record, installed by the shell that parses it; none: no raw file.
bool InputFile_InstallOptions(const InputFileOptions& (*source)());

// IO_Init: opens the file the options name (closing one already open).
void InputFile_Open();
// IO_Update before the live input: true while playback replaces it (a record read when one is left).
bool InputFile_Play(InputFrameState& frame);
// IO_Update last: the frame's record while recording.
void InputFile_Record(const InputFrameState& frame);
// IO_End.
void InputFile_Close();

// A record and back; Decode keeps the frame's text terminated and ignores out-of-range keys and
// buttons. textLength receives the text's length.
void InputFile_Encode(const InputFrameState& frame, uint8_t* record);
void InputFile_Decode(const uint8_t* record, InputFrameState& frame, int32_t* textLength);
