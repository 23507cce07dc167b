/*
 * Makes numbered list texts from fixed name arrays and turns list positions back into numbers.
 * Each full table is built on the first call and handed out by reference from then on. The
 * single-entry lookups check the range and then index these tables, with one shared empty string
 * as the answer for a bad number. noteNameTable is cut from noteEntries, so its first call may
 * build that table too. Functions and notes count from 0 but programs from 1, and both the lookups
 * and dataEntryNumber have to keep to this.
 */
#include "model/name_tables.h"

#include <cstdio>

#include "model/note_names.h"
#include "model/value_field.h"

namespace tonarix {

namespace {

// Pads with zeros on the left: 7 gives "007" and 128 gives "128". noteNameTable relies on a width
// of exactly three for 0 to 127.
std::string threeDigits(int n) {
    char buf[12];  // room for any int, sign included
    std::snprintf(buf, sizeof buf, "%03d", n);
    return buf;
}

// The names in number order. Some carry trailing spaces: they are part of the
// entries the instrument's users know and are kept exactly.
const char* const kFunctionNames[FUNCTION_COUNT] = {
    // 000–013
    "Bank Select", "Modulation Wheel", "Breath controller", "Undefined", "Foot Pedal",
    "Portamento Time", "Data Entry", "Channel Volume", "Balance", "Undefined", "Pan",
    "Expression", "Effect Control 1", "Effect Control 2",
    // 014–015
    "Undefined", "Undefined",
    // 016–019
    "General Purpose #1", "General Purpose #2", "General Purpose #3", "General Purpose #4",
    // 020–031
    "Undefined", "Undefined", "Undefined", "Undefined", "Undefined", "Undefined",
    "Undefined", "Undefined", "Undefined", "Undefined", "Undefined", "Undefined",
    // 032–045
    "Bank Select", "Modulation Wheel", "Breath control", "Undefined", "Foot controller",
    "Portamento Time", "Data Entry", "Channel Volume", "Balance", "Undefined", "Pan",
    "Expression", "Effect Control 1", "Effect Control 2",
    // 046–047
    "Undefined", "Undefined",
    // 048–051
    "General Purpose #1", "General Purpose #2", "General Purpose #3", "General Purpose #4",
    // 052–063
    "Undefined", "Undefined", "Undefined", "Undefined", "Undefined", "Undefined",
    "Undefined", "Undefined", "Undefined", "Undefined", "Undefined", "Undefined",
    // 064–079
    "Damper pedal", "Portamento on/off", "Sustenuto on/off", "Soft pedal on/off",
    "Legato Footswitch", "Hold 2", "Sound Variation", "Sound Timbre", "Timbre/Harmonic Intens",
    "Attack Time", "Brightness", "Decay Time", "Vibrato Rate", "Vibrato Depth",
    "Vibrato Delay", "Sound Cont",
    // 080–084
    "General Purpose #5", "General Purpose #6", "General Purpose #7", "General Purpose #8",
    "Portamento Control",
    // 085–090
    "Undefined", "Undefined", "Undefined", "Undefined", "Undefined", "Undefined",
    // 091–101
    "Reverb Send Level", "Tremolo Depth", "Chorus Send Level", "Celeste/Detune Depth",
    "Phaser Depth", "Data entry +1", "Data entry -1", "NRPN LSB", "NRPN MSB", "RPN LSB",
    "RPN MSB",
    // 102–119
    "Undefined", "Undefined", "Undefined", "Undefined", "Undefined", "Undefined",
    "Undefined", "Undefined", "Undefined", "Undefined", "Undefined", "Undefined",
    "Undefined", "Undefined", "Undefined", "Undefined", "Undefined", "Undefined",
    // 120–127
    "All Soumd Off", "Reset All Controllers", "Local control on/off", "All Notes Off",
    "Omni Mode Off", "Omni Mode On", "Poly mode off", "Poly mode on",
    // 128–148
    "Pitch Bend Sensitivity", "Fine Tuning", "Coarse Tuning", "Vibrato Rate", "Vibrato Depth",
    "Vibrato Depth", "Low Pass Filter Cutoff Frequency", "Low Pass Filter Resonance",
    "High Pass Filter Cutoff Frequency", "EQ Low Gain", "EQ High Gain", "EQ Low Frequency  ",
    "EQ High Frequency", "EG Attack Time", "EG Decay Time", "EG Release Time", "RPN", "NRPN",
    "Channel Pressure", "Master Volume", "Master Balance",
    // 149–154
    "Zantro ON", "GM ON", "XG ON", "GS ON", "GM2 ON", "Tempo",
    // 155–172
    "Start ", "Continue ", "Stop ", "System Reset ", "Stop ", "PLAY", "DEFERRED PLAY ",
    "FORWARD ", "REWIND ", "RECORD STROBE ", "RECORD EXIT ", "RECORD PAUSE ", "PAUSE ",
    "EJECT ", "CHASE ", "COMMAND ERROR RESET", "MMC RESET ", "Pitch Bend ",
};

// Index 0 holds program 1. With eight names to a row, "Violin" stands at index 40 and is listed as
// "041 Violin".
const char* const kProgramNames[PROGRAM_COUNT] = {
    "GrandPno", "BritePno", "El.Grand", "HnkyTonk", "E.Piano1", "E.Piano2", "Harpsi.",  "Clavi",
    "Celesta",  "Glocken",  "MusicBox", "Vibes",    "Marimba",  "Xylophon", "TubulBel", "Dulcimer",
    "DrawOrgn", "PercOrgn", "RockOrgn", "ChrchOrg", "ReedOrgn", "Acordion", "Harmnica", "TangoAcd",
    "NylonGtr", "SteelGtr", "Jazz Gtr", "CleanGtr", "Mute Gtr", "Ovrdrive", "Dist.Gtr", "GtrHarmo",
    "Aco.Bass", "FngrBass", "PickBass", "Fretless", "SlapBas1", "SlapBas2", "SynBass1", "SynBass2",
    "Violin",   "Viola",    "Cello",    "Contrabs", "Trem.Str", "Pizz.Str", "Harp",     "Timpani",
    "Strings1", "Strings2", "Syn Str1", "Syn Str2", "ChoirAah", "VoiceOoh", "SynVoice", "Orch.Hit",
    "Trumpet",  "Trombone", "Tuba",     "Mute Trp", "Fr. Horn", "BrssSect", "SynBrss1", "SynBrss2",
    "SprnoSax", "Alto Sax", "TenorSax", "Bari.Sax", "Oboe",     "Eng.Horn", "Bassoon",  "Clarinet",
    "Piccolo",  "Flute",    "Recorder", "PanFlute", "Bottle",   "Shakhchi", "Whistle",  "Ocarina",
    "SquareLd", "Saw Ld",   "CaliopLd", "Chiff Ld", "CharanLd", "Voice Ld", "Fifth Ld", "Bass&Ld",
    "NewAgePd", "Warm Pad", "PolySyPd", "ChoirPad", "BowedPad", "MetalPad", "Halo Pad", "SweepPad",
    "Rain",     "SoundTrk", "Crystal",  "Atmosphr", "Bright",   "Goblins",  "Echoes",   "Sci-Fi",
    "Sitar",    "Banjo",    "Shamisen", "Koto",     "Kalimba",  "Bagpipe",  "Fiddle",   "Shanai",
    "TnklBell", "Agogo",    "SteelDrm", "Woodblok", "TaikoDrm", "MelodTom", "Syn Drum", "RevCymbl",
    "FretNoiz", "BrthNoiz", "Seashore", "Tweet",    "Telphone", "Helicptr", "Applause", "Gunshot",
};

// The lookups return references, so the empty answer has to be an object that outlives the call.
const std::string kNone;

}  // namespace

const std::array<std::string, FUNCTION_COUNT>& functionEntries() {
    // A static local is initialised once, and other threads that arrive meanwhile wait for it to
    // finish.
    static const auto table = [] {
        std::array<std::string, FUNCTION_COUNT> out;
        // The index is the number shown: index 7 gives "007 Channel Volume". Inserting a name in
        // the middle would renumber all that follow.
        for (int n = 0; n < FUNCTION_COUNT; ++n) out[n] = threeDigits(n) + " " + kFunctionNames[n];
        return out;
    }();
    return table;
}

const std::array<std::string, 128>& noteEntries() {
    static const auto table = [] {
        std::array<std::string, 128> out;
        // The three digits and the space are the four characters noteNameTable cuts off again, so
        // a change to this prefix has to be made there too.
        for (int n = 0; n < 128; ++n) out[n] = threeDigits(n) + " " + noteName(n);
        return out;
    }();
    return table;
}

const std::array<std::string, PROGRAM_COUNT>& programEntries() {
    static const auto table = [] {
        std::array<std::string, PROGRAM_COUNT> out;
        // The number shown is one more than the index: index 0 gives "001 GrandPno".
        for (int i = 0; i < PROGRAM_COUNT; ++i) out[i] = threeDigits(i + 1) + " " + kProgramNames[i];
        return out;
    }();
    return table;
}

const std::string& functionEntry(int number) {
    // The range is tested before indexing because operator[] of std::array does not check it.
    return (number >= 0 && number < FUNCTION_COUNT) ? functionEntries()[number] : kNone;
}

const std::string& noteEntry(int number) {
    // A valid entry holds at least its number, so an empty text always means a number out of
    // range.
    return (number >= 0 && number < 128) ? noteEntries()[number] : kNone;
}

const std::string& programEntry(int number) {
    // Number 1 reads element 0. Number 0 gives the empty text here, although it is valid for
    // functions and notes.
    return (number >= 1 && number <= PROGRAM_COUNT) ? programEntries()[number - 1] : kNone;
}

const std::array<std::string, 128>& noteNameTable() {
    static const auto table = [] {
        std::array<std::string, 128> out;
        for (int n = 0; n < 128; ++n) {
            // drop the "NNN " prefix of the list entry, pad to four characters
            std::string name = noteEntries()[n].substr(4);
            name.resize(4, '9');
            out[n] = name;
        }
        return out;
    }();
    return table;
}

// The tests go from the lowest numbers upward, so each later range needs only its upper bound. The
// bounds follow the order of kFunctionNames and must be changed along with it.
FunctionClass functionClass(int n) {
    if (n < 0 || n > 172) return FunctionClass::None;
    if (n <= 127) return FunctionClass::Any;
    // 148 ("Master Balance") ends the continuous block. "Tempo" (154) and "Pitch Bend " (172) are
    // named singly because they stand among or after the switch functions.
    if (n <= 148 || n == 154 || n == 172) return FunctionClass::ContinuousOnly;
    // What is left is 149 to 153 and 155 to 171, from "Zantro ON" to "MMC RESET ".
    return FunctionClass::SwitchOnly;
}

// Turns a zero-based position into the number its entry shows. The -1 for a bad position lies
// outside all three tables, so an entry lookup given it returns the empty text.
int dataEntryNumber(int dataType, int position) {
    switch (dataType) {
        case MODE_CONTROLLER: return position >= 0 && position < FUNCTION_COUNT ? position : -1;
        case MODE_NOTE: return position >= 0 && position < NOTE_COUNT ? position : -1;
        // The range is checked on the position, before 1 is added: position 0 gives program 1, and
        // the last position gives PROGRAM_COUNT.
        case MODE_PROGRAM: return position >= 0 && position < PROGRAM_COUNT ? position + 1 : -1;
        default: return -1;
    }
}

}  // namespace tonarix
