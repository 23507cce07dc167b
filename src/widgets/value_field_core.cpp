#include "widgets/value_field_core.h"

namespace tonarix {

namespace {

constexpr int CONTROLLER_MAX = 201;
constexpr int PROGRAM_MIN = 1;
constexpr int PROGRAM_MAX = 128;
constexpr int NOTE_MAX = NOTE_COUNT - 1;
constexpr int CHANNEL_MAX = 16;

int digit(char c) { return c - '0'; }

// value + step inside [low, high], leaving one end for the other.
int wrapStep(int value, int step, int low, int high) {
    const long long next = static_cast<long long>(value) + step;  // no overflow at the ends of int
    if (next > high) return low;
    if (next < low) return high;
    return static_cast<int>(next);
}

}  // namespace

std::string numberText(int number) {
    if (number == 0) return "000";
    if (number >= 1 && number <= 9) return "00" + std::to_string(number);
    if (number >= 10 && number <= 99) return "0" + std::to_string(number) + " ";
    if (number >= 100 && number <= CONTROLLER_MAX) return std::to_string(number) + " ";
    return {};
}

ValueFieldCore::ValueFieldCore() : ownEngine_(new MaskEngine), engine_(ownEngine_.get()) {
    engine_->setPromptChar(VALUE_FIELD_PROMPT);
    engine_->setMask(VALUE_FIELD_MASK);
}

ValueFieldCore::ValueFieldCore(MaskEngine& engine) : engine_(&engine) {}

ValueFieldCore::~ValueFieldCore() = default;

std::string ValueFieldCore::text() const { return engine_->getText(); }

void ValueFieldCore::selectionRange(long* from, long* to) const {
    *from = selFrom_;
    *to = selTo_;
}

void ValueFieldCore::refreshView(int cursor) {
    if (cursor < 0) return;
    selFrom_ = selTo_ = engine_->nextInputPosition(cursor);
}

void ValueFieldCore::setSelectionRange(long from, long to) {
    selFrom_ = from;
    selTo_ = to;
}

void ValueFieldCore::showModeColour(int) {}

void ValueFieldCore::clearField() {
    long from = 0, to = 0;
    selectionRange(&from, &to);
    engine_->deleteRange(static_cast<int>(from), static_cast<int>(to));
    refreshView(static_cast<int>(from));
}

void ValueFieldCore::setDisplayValue(const std::string& text) {
    if (mode_ >= MODE_CONTROLLER && mode_ <= MODE_PROGRAM) showModeColour(mode_);
    // Position 6 takes only a letter or a digit, so the trailing space of a
    // number ("074 ") is skipped there and the position would keep whatever it
    // showed before. Start from an empty field so that it shows the prompt.
    engine_->clearInputs();
    engine_->setInputData(text, 0, true);
    refreshView(0);
}

WheelResult ValueFieldCore::wheel(long selectionEnd, int rotation) {
    const std::string input = engine_->getInputData();  // c0 c1 | c2 c3 c4 c5
    const char c0 = input.size() > 0 ? input[0] : ' ';
    const char c1 = input.size() > 1 ? input[1] : ' ';
    const char c2 = input.size() > 2 ? input[2] : ' ';
    const char c3 = input.size() > 3 ? input[3] : ' ';
    const char c4 = input.size() > 4 ? input[4] : ' ';

    int channel = (c0 == '-' && c1 == '-') ? CHANNEL_NO_CHANNEL : digit(c0) * 10 + digit(c1);
    int number = mode_ == MODE_NOTE ? noteNumber_ : digit(c2) * 100 + digit(c3) * 10 + digit(c4);

    WheelResult result;
    result.half = selectionEnd < NUMBER_FIRST ? WheelHalf::Channel : WheelHalf::Number;
    const int step = rotation > 0 ? 1 : -1;

    if (result.half == WheelHalf::Number) {
        switch (mode_) {
            case MODE_CONTROLLER: number = wrapStep(number, step, 0, CONTROLLER_MAX); break;
            case MODE_PROGRAM: number = wrapStep(number, step, PROGRAM_MIN, PROGRAM_MAX); break;
            case MODE_NOTE:
                number = wrapStep(number, step, 0, NOTE_MAX);
                noteNumber_ = number;
                break;
            default: break;  // a plain field has no number to step
        }
        result.changed = mode_ >= MODE_CONTROLLER && mode_ <= MODE_PROGRAM;
    } else if (channel != CHANNEL_NO_CHANNEL) {
        channel = wrapStep(channel, step, 1, CHANNEL_MAX);
        result.changed = true;
    }
    result.channel = channel;
    result.number = number;

    // A half whose value cannot be written (a field never filled, a note not yet
    // set) keeps the characters it shows.
    std::string channelPart = channelText(channel);
    if (channelPart.size() != 2) channelPart = input.substr(0, 2);
    std::string numberPart;
    if (mode_ == MODE_NOTE)
        numberPart = noteName(number);
    else
        numberPart = numberText(number);
    if (numberPart.empty()) numberPart = input.size() > 2 ? input.substr(2) : std::string();

    setDisplayValue(channelPart + numberPart);
    if (result.half == WheelHalf::Number) {
        refreshView(NUMBER_FIRST);
        result.selectFrom = NUMBER_FIRST;
        result.selectTo = NUMBER_END;
    } else {
        refreshView(CHANNEL_FIRST);
        result.selectFrom = CHANNEL_FIRST;
        result.selectTo = NUMBER_FIRST - 1;
    }
    setSelectionRange(result.selectFrom, result.selectTo);

    if (result.half == WheelHalf::Number && result.changed && onNumberWheeled) onNumberWheeled(number);
    if (result.half == WheelHalf::Channel && result.changed && onChannelWheeled) onChannelWheeled(channel);
    if (result.changed && onWheeled) onWheeled();
    return result;
}

}  // namespace tonarix
