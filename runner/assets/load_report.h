#pragma once
// The console line of an asset chunk that could not be read whole: "<chunk>: <what>: <reason>; <outcome>".
// Bad data never stops the load; the reader says what it left empty, on standard error.
class GameDataError;

void Assets_ReportBadData(const char* chunk, const char* what, const GameDataError& error, const char* outcome);
