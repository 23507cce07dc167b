// The three name tables of the editor's data list (functions, notes, programs),
// shared by the editor and tonarix-cli. The entries are the program's own texts,
// trailing spaces included ("172 Pitch Bend ").
#pragma once

#include <array>
#include <string>

namespace tonarix {

constexpr int FUNCTION_COUNT = 173;  // numbers 000–172
constexpr int PROGRAM_COUNT = 128;   // numbers 001–128

// "000 Bank Select" … "172 Pitch Bend "; the position equals the number.
const std::array<std::string, FUNCTION_COUNT>& functionEntries();
// "000 C-2" … "127 G8".
const std::array<std::string, 128>& noteEntries();
// "001 GrandPno" … "128 Gunshot"; position 0 holds program number 1.
const std::array<std::string, PROGRAM_COUNT>& programEntries();

// One entry by its number; empty where the table has none (e.g. function 173,
// program 0).
const std::string& functionEntry(int number);
const std::string& noteEntry(int number);
const std::string& programEntry(int number);

// The number of the entry at `position` of the data list of a data type (a
// tonarix::FieldMode 1–3): a function's or note's number is its position, a program's
// is one more. -1 for no entry there (or no such data type).
int dataEntryNumber(int dataType, int position);

// The note names padded to 4 characters with '9'
// ("C-29", "C399", "C#-2").
const std::array<std::string, 128>& noteNameTable();

// The class of a function number: which controls accept it. 000–127 suit every
// control; 128–148, 154 and 172 only the continuous ones (knobs, sliders, wheels,
// B.C, Touch); 149–171 but 154 only the switches (buttons, transport, pedals).
// A number outside 000–172 is no function.
enum class FunctionClass { None, Any, ContinuousOnly, SwitchOnly };
FunctionClass functionClass(int n);
inline bool isContinuousFunction(int n) {
    const FunctionClass c = functionClass(n);
    return c == FunctionClass::Any || c == FunctionClass::ContinuousOnly;
}
inline bool isSwitchFunction(int n) {
    const FunctionClass c = functionClass(n);
    return c == FunctionClass::Any || c == FunctionClass::SwitchOnly;
}
// The functions that travel without a channel.
inline bool functionHasNoChannel(int n) { return n >= 147 && n <= 171; }

}  // namespace tonarix
