// JMP statements of the V1.10 line compiler: the condition in parentheses
// fills opcode, a, d and e; the target after it fills bytes 4-5.
#include "plceditor/core/plc_messages.h"
#include "plceditor/v110/opcodes8.h"
#include "plceditor/v110/statement8_reader.h"
#include "plceditor/v110/v110_names.h"

namespace plc::v110 {

namespace {

// CompareOperator returns 0 for "=" and 1 for "!=", and several condition opcodes are a base plus
// this index, so "=" selects the base opcode and "!=" the one after it.
constexpr int kEqual = 0;     // index of "=" among the comparisons
constexpr int kNotEqual = 1;  // index of "!="
constexpr uint8_t kOperandIsVariable = 0;
constexpr uint8_t kOperandIsValue = 1;

// Also false for the -1 that CompareOperator returns when no operator follows, so callers that
// test only this still reject a missing operator.
bool IsEqualityTest(int op) { return op == kEqual || op == kNotEqual; }

}  // namespace

// Three forms follow JMP: END, N with a label, or a parenthesized condition and its target; each
// branch either fills out_ and ends in Emit or returns its first fault without emitting.
int StatementReader8::Jump() {
    if (cur_.Consume("END")) return Emit(op8::kJumpEnd, operand_kind::kTarget);
    if (cur_.Consume("N")) {
        uint8_t target = 0;
        if (!scanUnsigned8(cur_, target, 1, kMaxLabel8)) return msg::kFaultyJumpDestination;
        out_.SetTarget(target);
        return Emit(op8::kJump, operand_kind::kTarget);
    }
    if (!cur_.Consume("(")) return msg::kFaultyJumpDestination;
    if (int s = Condition(); s != msg::kNoError) return s;
    if (int s = JumpTarget(); s != msg::kNoError) return s;
    // Condition has already stored its chosen opcode in out_, so Emit reads it back; this line
    // runs only after both Condition and JumpTarget succeed.
    return Emit(out_.Opcode(), operand_kind::kTarget);
}

// Unlike the unconditional JMP END, which emits kJumpEnd and sets no target, END after a condition
// stores kEndTarget as the target.
int StatementReader8::JumpTarget() {
    if (!cur_.Consume(")")) return msg::kFaultyJumpDestination;
    if (cur_.Consume("END")) {
        out_.SetTarget(op8::kEndTarget);
        return msg::kNoError;
    }
    uint8_t target = 0;
    if (!cur_.Consume("N") || !scanUnsigned8(cur_, target, 1, kMaxLabel8)) return msg::kFaultyJumpDestination;
    out_.SetTarget(target);
    return msg::kNoError;
}

int StatementReader8::Condition() {
    // Longer names first where one starts another (REFVAL before REF).
    if (cur_.Consume("ACTVAL")) return DriveValueCondition(1);
    if (cur_.Consume("REFVAL")) return DriveValueCondition(2);
    if (cur_.Consume("RXMSG")) return RxMessageCondition();
    if (cur_.Consume("REF")) return DriveStateCondition(op8::kJumpRef);
    if (cur_.Consume("ROT_0")) return DriveStateCondition(op8::kJumpRot0);
    if (cur_.Consume("STA_")) return StatusCondition();
    // Peek does not consume, so each handler reads the letter itself through Variable; the keyword
    // checks above run first, so these letters only see text that none of the keywords matched.
    switch (cur_.Peek()) {
        case 'F':
        case 'H':
            return VariableCondition(cur_.Peek());
        case 'M':
            return FlagCondition();
        case 'C':
            return CounterCondition();
        case 'Z':
            return TimerCondition();
        default:
            break;
    }
    if (AtIo()) return IoCondition();
    return msg::kUnexpectedAssignation;
}

// Fa or Ha against a variable of its own kind or 0.
int StatementReader8::VariableCondition(char letter) {
    // The left variable goes into d and the right side must use the same letter: F3=F7 gives d 3,
    // e 7 and kJumpFloatCompare, while H2!=0 gives d 2 and kJumpIntZero + 1.
    uint8_t left = 0;
    if (int s = Variable(letter, left); s != msg::kNoError) return s;
    out_.SetD(left);
    return CompareWith(letter);
}

// ACTVAL (which = 1) or REFVAL (which = 2) against an F or H variable or 0.
int StatementReader8::DriveValueCondition(uint8_t which) {
    // a tells ACTVAL from REFVAL and d is not written; the left letter passed on is '\0', so a
    // zero on the right is read as an integer and ACTVAL=0 yields kJumpIntZero.
    out_.SetA(which);
    return CompareWith('\0');
}

// The operator and right side of a comparison whose left side is an F or H
// variable (`left`) or a drive value ('\0'): a variable into e (F or H for a
// drive value), or a zero test, read as a float only after an F variable.
int StatementReader8::CompareWith(char left) {
    const int op = CompareOperator();
    if (op < 0) return msg::kFaultySetOperator;
    const char right = cur_.Peek();
    // A drive value may be compared with either an F or an H variable, a variable on the left only
    // with its own letter; H2=F3 therefore goes on to the zero test.
    if (left == '\0' ? (right == 'F' || right == 'H') : right == left) {
        uint8_t variable = 0;
        if (int s = Variable(right, variable); s != msg::kNoError) return s;
        out_.SetE(variable);
        // The right letter picks the float or integer group and the operator index 0..5 is added
        // to it, so each group uses six consecutive opcodes.
        const uint8_t first = right == 'F' ? op8::kJumpFloatCompare : op8::kJumpIntCompare;
        out_.SetOpcode(static_cast<uint8_t>(first + op));
        return msg::kNoError;
    }
    // Against a constant only = and != are accepted, and the bounds 0..0 below admit nothing but
    // zero; the parsed zero is never stored.
    if (!IsEqualityTest(op)) return msg::kFaultySetOperator;
    if (left == 'F') {
        uint32_t zero = 0;
        if (int s = Float(zero, 0, 0, msg::kFaultyCompareValue); s != msg::kNoError) return s;
        out_.SetOpcode(static_cast<uint8_t>(op8::kJumpFloatZero + op));
    } else {
        int32_t zero = 0;
        if (int s = Integer(zero, 0, 0, msg::kFaultyCompareValue); s != msg::kNoError) return s;
        out_.SetOpcode(static_cast<uint8_t>(op8::kJumpIntZero + op));
    }
    return msg::kNoError;
}

// After Mx goes into d, accepts != Mx, = Mx, = 0 or 1, or a logic operator with an input or
// output; in each form e receives the right operand, and != takes only a flag.
int StatementReader8::FlagCondition() {
    uint8_t flag = 0;
    if (int s = Variable('M', flag); s != msg::kNoError) return s;
    out_.SetD(flag);
    if (cur_.Consume("!=")) {
        if (cur_.Peek() != 'M') return msg::kFaultySetOperator;
        uint8_t other = 0;
        if (int s = Variable('M', other); s != msg::kNoError) return s;
        out_.SetE(other);
        out_.SetOpcode(op8::kJumpFlagEqual + 1);
        return msg::kNoError;
    }
    if (cur_.Consume("=")) {
        uint8_t value = 0;
        if (cur_.Peek() == 'M') {
            if (int s = Variable('M', value); s != msg::kNoError) return s;
            out_.SetOpcode(op8::kJumpFlagEqual);
        } else {
            if (int s = Byte(value, 0, 1, msg::kFaultySetValue); s != msg::kNoError) return s;
            out_.SetOpcode(op8::kJumpFlagValue);
        }
        out_.SetE(value);
        return msg::kNoError;
    }
    // & | ^ give 0, 1 or 2 and offset the input or output group, so a flag XORed with an output
    // gives kJumpFlagOutput + 2 with the I/O code in e.
    const int logic = OperatorChar("&|^");
    if (logic < 0) return msg::kFaultySetOperator;
    bool output = false;
    uint8_t code = 0;
    if (int s = Io(output, code); s != msg::kNoError) return s;
    out_.SetE(code);
    const uint8_t first = output ? op8::kJumpFlagOutput : op8::kJumpFlagInput;
    out_.SetOpcode(static_cast<uint8_t>(first + logic));
    return msg::kNoError;
}

// An input or output against 0 or 1, with = only; d gets the I/O code and e the value, written
// only after every operand has parsed.
int StatementReader8::IoCondition() {
    bool output = false;
    uint8_t code = 0;
    if (int s = Io(output, code); s != msg::kNoError) return s;
    if (!cur_.Consume("=")) return msg::kFaultySetOperator;
    uint8_t value = 0;
    if (int s = Byte(value, 0, 1, msg::kFaultySetValue); s != msg::kNoError) return s;
    out_.SetD(code);
    out_.SetE(value);
    out_.SetOpcode(output ? op8::kJumpOutputValue : op8::kJumpInputValue);
    return msg::kNoError;
}

// A counter against a constant 0..255 with = or !=: d holds the counter, e the value, and the
// opcode is kJumpCounter plus the operator index.
int StatementReader8::CounterCondition() {
    uint8_t counter = 0;
    if (int s = Variable('C', counter); s != msg::kNoError) return s;
    const int op = CompareOperator();
    if (!IsEqualityTest(op)) return msg::kFaultySetOperator;
    uint8_t value = 0;
    if (int s = Byte(value, 0, 255, msg::kFaultySetValue); s != msg::kNoError) return s;
    out_.SetD(counter);
    out_.SetE(value);
    out_.SetOpcode(static_cast<uint8_t>(op8::kJumpCounter + op));
    return msg::kNoError;
}

// A timer can only be tested against zero; the zero is checked but not stored, so only d and the
// opcode are set.
int StatementReader8::TimerCondition() {
    uint8_t timer = 0;
    if (int s = Variable('Z', timer); s != msg::kNoError) return s;
    const int op = CompareOperator();
    if (!IsEqualityTest(op)) return msg::kFaultySetOperator;
    uint8_t zero = 0;
    if (int s = Byte(zero, 0, 0, msg::kFaultyCompareValue); s != msg::kNoError) return s;
    out_.SetD(timer);
    out_.SetOpcode(static_cast<uint8_t>(op8::kJumpTimerZero + op));
    return msg::kNoError;
}

// The text right after RXMSG is a comma, a message number 0..15, another comma and an H or F
// variable; every fault, a wrong letter included, reports kFaultySetValue.
int StatementReader8::RxMessageCondition() {
    constexpr int kFault = msg::kFaultySetValue;  // every operand fault of this form
    uint8_t message = 0;
    if (!cur_.Consume(",")) return kFault;
    if (int s = Byte(message, 0, kMaxRxMessage, kFault); s != msg::kNoError) return s;
    if (!cur_.Consume(",")) return kFault;
    const char letter = cur_.Peek();
    if (letter != 'H' && letter != 'F') return kFault;
    uint8_t variable = 0;
    if (int s = Variable(letter, variable, kFault); s != msg::kNoError) return s;
    out_.SetD(message);
    out_.SetE(variable);
    out_.SetOpcode(letter == 'H' ? op8::kJumpRxMessageInt : op8::kJumpRxMessageFloat);
    return msg::kNoError;
}

// REF and ROT_0 pass in their own opcode; with = only, d records whether e holds a flag number (0)
// or a constant 0 or 1 (1).
int StatementReader8::DriveStateCondition(uint8_t opcode) {
    if (!cur_.Consume("=")) return msg::kFaultySetOperator;
    uint8_t value = 0;
    if (cur_.Peek() == 'M') {
        if (int s = Variable('M', value); s != msg::kNoError) return s;
        out_.SetD(kOperandIsVariable);
    } else {
        if (int s = Byte(value, 0, 1, msg::kFaultyFlag); s != msg::kNoError) return s;
        out_.SetD(kOperandIsValue);
    }
    out_.SetE(value);
    out_.SetOpcode(opcode);
    return msg::kNoError;
}

// Status reads the name after STA_; a encodes both the operator and whether the right side is a
// flag or a constant, so the single opcode kJumpStatus covers all four cases.
int StatementReader8::StatusCondition() {
    uint8_t status = 0;
    if (int s = Status(status); s != msg::kNoError) return s;
    const int op = CompareOperator();
    if (!IsEqualityTest(op)) return msg::kFaultySetOperator;
    const bool equal = op == kEqual;
    uint8_t value = 0;
    if (cur_.Peek() == 'M') {
        if (int s = Variable('M', value); s != msg::kNoError) return s;
        out_.SetA(equal ? op8::kStatusIsFlag : op8::kStatusNotFlag);
    } else {
        if (int s = Byte(value, 0, 1, msg::kFaultyFlag); s != msg::kNoError) return s;
        out_.SetA(equal ? op8::kStatusIsValue : op8::kStatusNotValue);
    }
    out_.SetD(status);
    out_.SetE(value);
    out_.SetOpcode(op8::kJumpStatus);
    return msg::kNoError;
}

}  // namespace plc::v110
