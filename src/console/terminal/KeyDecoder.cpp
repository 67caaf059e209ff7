// The key decoder: terminal bytes to PC key codes. Escape sequences are looked up in tables
// of the forms terminals send:
//   CSI n ~          VT220 keys (xterm, Linux console, rxvt, tmux, screen): 1-8 editing keys,
//                    11-15 F1-F5, 17-21 F6-F10, 23-24 F11-F12
//   CSI n ; m ~      the same with xterm's modifier parameter m = 1 + Shift 1, Alt 2, Ctrl 4
//   CSI n $ ^ @      rxvt's Shift, Ctrl and Ctrl+Shift forms of CSI n ~
//   CSI x, CSI 1;m x cursor keys, Home, End, F1-F4 (xterm), Shift+Tab; rxvt's Shift arrows a-d
//   CSI [ A-E        F1-F5 of the Linux console
//   SS3 x, SS3 m x   cursor keys, Home, End, F1-F4 in application mode (Konsole puts m before
//                    x), the application keypad, rxvt's Ctrl arrows a-d
//   CSI O m x        Terminology's modified F1-F4: SS3 m x behind a "["
//   ESC ESC [ ...    rxvt's and tmux's Alt: the sequence with an Esc before it
//   ESC x            Alt with a letter or a digit; the Esc key and x where Alt has a form of
//                    its own (KeyTraits::altUnambiguous)
//   CSI 27 ; m ; c ~ xterm's modified-key report (modifyOtherKeys): character c with m
//   CSI c ; m u      the same as mlterm and the enhanced keyboard send it; there c may also
//                    be a key's own number: 27 Esc, 13 Enter, 9 Tab, 127 Backspace, and
//                    57399-57426 the keypad, read as the character printed on the key
//   ESC P ... ESC \  a device control string, such as the answer to XTVERSION
// Mouse and focus reports, paste markers, answers to queries and anything unknown are
// dropped whole.
#include "console/terminal/KeyDecoder.h"

#include <iterator>

#include "console/screen/Cp437.h"
#include "console/screen/PcKeys.h"

namespace zorbix::console {
namespace {

using Byte = unsigned char;

constexpr Byte kEsc = 0x1B;
constexpr int kEscapeWaitMs = 25;         // a sequence arrives in one write, well within this
constexpr int kSequenceWaitMs = 400;      // a started sequence may be split by a slow link
constexpr std::size_t kMaxSequence = 32;  // a longer control sequence is no key
constexpr std::size_t kMaxString = 256;   // a device control string longer is dropped
constexpr std::size_t kCompactAfter = 4096;

// Modifier bits, as in xterm's parameter (which is 1 + these bits, and 8 for Meta).
using pc::kAlt;
using pc::kCtrl;
using pc::kShift;

// The keys that sequences name.
using Pc = pc::Key;

struct NamedKey {
  std::uint8_t code;  // the number or final byte of the sequence
  Pc key;
  std::uint8_t mods;  // modifiers the sequence itself implies
};

// CSI n ~. Home and End are 1 and 4 on the Linux console, screen and tmux, 7 and 8 on rxvt.
// F13-F20 (25-34) are left out: rxvt sends them for Shift+F3-F10, the Linux console for
// Shift+F1-F8, so they cannot be told apart. 200 and 201 (paste markers) are dropped too.
constexpr NamedKey kTildeKeys[] = {
    {1, Pc::Home, 0},  {2, Pc::Insert, 0}, {3, Pc::Del, 0},  {4, Pc::End, 0},
    {5, Pc::PgUp, 0},  {6, Pc::PgDn, 0},   {7, Pc::Home, 0}, {8, Pc::End, 0},
    {11, Pc::F1, 0},   {12, Pc::F2, 0},    {13, Pc::F3, 0},  {14, Pc::F4, 0},
    {15, Pc::F5, 0},   {17, Pc::F6, 0},    {18, Pc::F7, 0},  {19, Pc::F8, 0},
    {20, Pc::F9, 0},   {21, Pc::F10, 0},   {23, Pc::F11, 0}, {24, Pc::F12, 0},
};

// CSI x. E (keypad 5) and G (the Linux console's keypad 5) have no PC code.
constexpr NamedKey kCsiFinals[] = {
    {'A', Pc::Up, 0},           {'B', Pc::Down, 0},        {'C', Pc::Right, 0},
    {'D', Pc::Left, 0},         {'F', Pc::End, 0},         {'H', Pc::Home, 0},
    {'P', Pc::F1, 0},           {'Q', Pc::F2, 0},          {'R', Pc::F3, 0},
    {'S', Pc::F4, 0},           {'Z', Pc::BackTab, kShift}, {'a', Pc::Up, kShift},
    {'b', Pc::Down, kShift},    {'c', Pc::Right, kShift},  {'d', Pc::Left, kShift},
};

// SS3 x.
constexpr NamedKey kSs3Finals[] = {
    {'A', Pc::Up, 0},        {'B', Pc::Down, 0},      {'C', Pc::Right, 0},
    {'D', Pc::Left, 0},      {'F', Pc::End, 0},       {'H', Pc::Home, 0},
    {'P', Pc::F1, 0},        {'Q', Pc::F2, 0},        {'R', Pc::F3, 0},
    {'S', Pc::F4, 0},        {'a', Pc::Up, kCtrl},    {'b', Pc::Down, kCtrl},
    {'c', Pc::Right, kCtrl}, {'d', Pc::Left, kCtrl},
};

// SS3 x from the keypad in application mode: the character on the key.
struct KeypadKey {
  Byte final;
  Byte ch;
};
constexpr KeypadKey kKeypad[] = {
    {'M', 13},  {'I', 9},   {'X', '='}, {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'},
    {'n', '.'}, {'o', '/'}, {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'},
    {'u', '5'}, {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'},
};

// The enhanced keyboard's own numbers for the keypad keys: 57399 is "0", and from 57417 on
// its cursor and editing keys.
constexpr int kKeypadZero = 57399;
constexpr Byte kKeypadChars[] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9',
                                 '.', '/', '*', '-', '+', 13,  '=', ','};
constexpr int kKeypadLeft = kKeypadZero + static_cast<int>(std::size(kKeypadChars));
constexpr Pc kKeypadKeys[] = {Pc::Left, Pc::Right, Pc::Up,  Pc::Down,   Pc::PgUp,
                              Pc::PgDn, Pc::Home,  Pc::End, Pc::Insert, Pc::Del};

// What the bytes at the head of the buffer come to.
enum class Step : std::uint8_t {
  Key,       // a key, of `length` bytes
  Drop,      // `length` bytes that give no key
  Wait,      // the start of something longer: more bytes needed
  Overlong,  // an unfinished control sequence already too long to be a key
};

struct Decoded {
  Step step;
  std::size_t length = 0;
  Key key{};
};

constexpr Decoded keyOf(Key::Kind kind, int code, std::size_t length) {
  return {Step::Key, length, {kind, static_cast<std::uint8_t>(code)}};
}
constexpr Decoded charOf(int code, std::size_t length) {
  return keyOf(Key::Kind::Char, code, length);
}
constexpr Decoded dropOf(std::size_t length) { return {Step::Drop, length}; }
constexpr Decoded kWait{Step::Wait};

template <std::size_t N>
const NamedKey* lookUp(const NamedKey (&table)[N], int code) {
  for (const NamedKey& entry : table) {
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

const KeypadKey* keypadKey(Byte final) {
  for (const KeypadKey& entry : kKeypad) {
    if (entry.final == final) return &entry;
  }
  return nullptr;
}

// The PC key for `key` with `mods`, dropped when the combination has no scan code.
Decoded extended(Pc key, std::uint8_t mods, std::size_t length) {
  const int code = pc::scanCode(key, mods);
  return code != 0 ? keyOf(Key::Kind::Extended, code, length) : dropOf(length);
}

// Adds the modifiers of xterm's parameter (1 = none) to `mods`; false if it is no modifier.
// The enhanced keyboard adds Hyper 16, Meta 32 and the lock keys Caps Lock 64 and Num Lock
// 128, which say nothing about the key and are ignored. Meta counts as Alt; a key with
// Hyper has no PC code.
bool addModifiers(int param, std::uint8_t& mods) {
  if (param < 1 || param > 256) return false;
  const int bits = (param - 1) & ~(64 | 128);
  if (bits & 16) return false;
  if (bits & 1) mods |= kShift;
  if (bits & (2 | 8 | 32)) mods |= kAlt;
  if (bits & 4) mods |= kCtrl;
  return true;
}

// A control byte (below 32, or DEL) as the key it stands for.
Decoded controlKey(Byte b, std::size_t length) {
  switch (b) {
    case 0: return dropOf(length);  // would read as the prefix of an extended key
    case 8:
    case 127: return charOf(8, length);
    case '\r':
    case '\n': return charOf(13, length);
    case 0x1C: return keyOf(Key::Kind::Break, 0, length);  // Ctrl+\ stands for Ctrl+Break
    default: return charOf(b, length);
  }
}

// Alt with a letter or a digit; other characters with Alt have no code.
Decoded altKey(int c, std::size_t length) {
  int code = pc::altLetter(c);
  if (code == 0) code = pc::altDigit(c);
  return code != 0 ? keyOf(Key::Kind::Extended, code, length) : dropOf(length);
}

// A character (or a key number of the enhanced keyboard) with modifiers, as the modified-key
// reports give it: the key a PC keyboard gives for that combination.
Decoded reportedKey(int code, std::uint8_t mods, std::size_t length) {
  if (code >= kKeypadZero && code < kKeypadLeft) {
    if ((mods & ~kShift) != 0) return dropOf(length);
    return charOf(kKeypadChars[code - kKeypadZero], length);
  }
  if (code >= kKeypadLeft && code < kKeypadLeft + static_cast<int>(std::size(kKeypadKeys))) {
    return extended(kKeypadKeys[code - kKeypadLeft], mods, length);
  }
  switch (code) {
    case 27: return mods == 0 ? charOf(27, length) : dropOf(length);
    case 13: return (mods & ~kShift) == 0 ? charOf(13, length) : dropOf(length);
    case 9:
      if (mods == 0) return charOf(9, length);
      return extended(Pc::BackTab, mods, length);
    case 8:
    case 127: return (mods & kAlt) == 0 ? charOf(8, length) : dropOf(length);
    default: break;
  }
  if (code < 0x20 || code == 0x7F) return dropOf(length);
  if (mods & kCtrl) {
    if (mods & kAlt) return dropOf(length);
    const int c = code >= 'a' && code <= 'z' ? code - 0x20 : code;
    return c >= '@' && c <= '_' ? controlKey(static_cast<Byte>(c & 0x1F), length) : dropOf(length);
  }
  if (mods & kAlt) return altKey(code, length);
  if (mods == kShift && code >= 'a' && code <= 'z') return charOf(code - 0x20, length);
  if (code < 0x7F) return charOf(code, length);
  const int cp437 = code <= 0x10FFFF ? unicodeToCp437(static_cast<char32_t>(code)) : -1;
  return cp437 >= 0x80 ? charOf(cp437, length) : dropOf(length);
}

// rxvt uses '$' as a final byte although it is an intermediate byte to ECMA-48.
constexpr bool isFinal(Byte c) { return (c >= 0x40 && c <= 0x7E) || c == '$'; }

struct Sequence {
  enum class State : std::uint8_t { Complete, Broken, Open } state;
  std::size_t end;  // past the final byte; where it broke off; or the end of the bytes
  Byte final = 0;
  int params[4] = {};
  int count = 0;     // parameters given (only the first 4 are kept), 0 when there are none
  bool odd = false;  // private markers, sub-parameters, intermediates
};

// Scans the parameters of a control sequence from p[i] to its final byte.
Sequence scanSequence(const Byte* p, std::size_t n, std::size_t i) {
  Sequence s{Sequence::State::Open, n};
  for (; i < n; ++i) {
    const Byte c = p[i];
    if (c >= '0' && c <= '9') {
      if (s.count == 0) s.count = 1;
      if (s.count <= 4) {
        int& value = s.params[s.count - 1];
        value = value * 10 + (c - '0');
        if (value > 9999999) value = 9999999;  // far beyond any key or character number
      }
    } else if (c == ';') {
      s.count = (s.count == 0 ? 2 : s.count + 1);  // an empty parameter is there too
    } else if (isFinal(c)) {
      s.state = Sequence::State::Complete;
      s.end = i + 1;
      s.final = c;
      return s;
    } else if (c >= 0x20 && c <= 0x3F) {
      s.odd = true;
    } else {
      s.state = Sequence::State::Broken;  // a control byte, Esc or a non-ASCII byte
      s.end = i;
      return s;
    }
  }
  return s;
}

// Settles a sequence that is not complete and well-formed: true with `out` set. False for a
// sequence that the caller should look up.
bool settled(const Sequence& s, Decoded& out) {
  if (s.state == Sequence::State::Broken) {
    out = dropOf(s.end);
  } else if (s.end > kMaxSequence) {
    out = s.state == Sequence::State::Open ? Decoded{Step::Overlong} : dropOf(s.end);
  } else if (s.state == Sequence::State::Open) {
    out = kWait;
  } else if (s.odd) {
    out = dropOf(s.end);  // mouse reports (CSI <), replies to queries (CSI ?), ...
  } else {
    return false;
  }
  return true;
}

Decoded parseSs3(const Byte* p, std::size_t n, std::size_t start, std::uint8_t mods);

// p[start] follows ESC [ (or ESC ESC [, with `mods` holding Alt).
Decoded parseCsi(const Byte* p, std::size_t n, std::size_t start, std::uint8_t mods,
                const KeyTraits& traits) {
  if (start == n) return kWait;
  if (p[start] == '[') {  // the Linux console's F1-F5
    if (start + 1 == n) return kWait;
    const Byte c = p[start + 1];
    if (c >= 'A' && c <= 'E') return extended(static_cast<Pc>(c - 'A'), mods, start + 2);
    return dropOf(c >= 0x20 && c <= 0x7E ? start + 2 : start + 1);
  }
  if (p[start] == 'M') {  // X10 mouse report: button, column, row as three raw bytes
    return n >= start + 4 ? dropOf(start + 4) : kWait;
  }
  if (p[start] == 'O') {
    // Terminology's modified F1-F4 (Alt+F4 is ESC [ O 3 S): the SS3 form behind a "[".
    // Alone, ESC [ O is a focus report, never asked for; a modifier digit after it can
    // only be the key.
    if (start + 1 == n) return kWait;
    const Byte c = p[start + 1];
    if (c >= '2' && c <= '9') return parseSs3(p, n, start + 1, mods);
    return dropOf(start + 1);
  }
  const Sequence s = scanSequence(p, n, start);
  if (Decoded out{Step::Drop}; settled(s, out)) return out;

  if (s.final == 'u') {  // CSI c u, CSI c ; m u
    if (s.count < 1 || s.count > 2) return dropOf(s.end);
    if (s.count == 2 && !addModifiers(s.params[1], mods)) return dropOf(s.end);
    return reportedKey(s.params[0], mods, s.end);
  }
  if (s.final == '~' && s.count == 3 && s.params[0] == 27) {  // CSI 27 ; m ; c ~
    if (!addModifiers(s.params[1], mods)) return dropOf(s.end);
    return reportedKey(s.params[2], mods, s.end);
  }
  if (s.final == 'P' && s.count == 0 && traits.csiPIsDelete) return extended(Pc::Del, mods, s.end);

  switch (s.final) {
    case '~':
    case '$':
    case '^':
    case '@': {
      const NamedKey* named = s.count >= 1 ? lookUp(kTildeKeys, s.params[0]) : nullptr;
      if (named == nullptr || s.count > 2 || (s.count == 2 && s.final != '~')) {
        return dropOf(s.end);
      }
      if (s.final == '$') mods |= kShift;
      if (s.final == '^') mods |= kCtrl;
      if (s.final == '@') mods |= kCtrl | kShift;
      if (s.count == 2 && !addModifiers(s.params[1], mods)) return dropOf(s.end);
      return extended(named->key, mods | named->mods, s.end);
    }
    default: {
      // No parameters, or 1 and a modifier: CSI A, CSI 1 ; 5 A.
      const NamedKey* named = lookUp(kCsiFinals, s.final);
      if (named == nullptr || s.count > 2 || (s.count >= 1 && s.params[0] > 1)) {
        return dropOf(s.end);
      }
      if (s.count == 2 && !addModifiers(s.params[1], mods)) return dropOf(s.end);
      return extended(named->key, mods | named->mods, s.end);
    }
  }
}

// p[start] follows ESC O (or ESC ESC O).
Decoded parseSs3(const Byte* p, std::size_t n, std::size_t start, std::uint8_t mods) {
  const Sequence s = scanSequence(p, n, start);
  if (Decoded out{Step::Drop}; settled(s, out)) return out;

  // The modifier stands alone (Konsole: ESC O 5 P) or after a 1 (ESC O 1 ; 5 P).
  int modifier = 1;
  if (s.count == 1) {
    modifier = s.params[0];
  } else if (s.count == 2 && s.params[0] <= 1) {
    modifier = s.params[1];
  } else if (s.count != 0) {
    return dropOf(s.end);
  }
  if (const KeypadKey* keypad = keypadKey(s.final)) {
    return mods == 0 && modifier == 1 ? charOf(keypad->ch, s.end) : dropOf(s.end);
  }
  const NamedKey* named = lookUp(kSs3Finals, s.final);
  if (named == nullptr || !addModifiers(modifier, mods)) return dropOf(s.end);
  return extended(named->key, mods | named->mods, s.end);
}

// Text beyond ASCII: its code page 437 code. Glyphs of the control codes (such as "♥" for 3
// or "←" for 27) are dropped, as they would act as control keys.
Decoded parseText(const Byte* p, std::size_t n) {
  char32_t cp = 0;
  const int length = decodeUtf8(p, n, cp);
  if (length == 0) return kWait;
  if (length < 0) return dropOf(1);
  const int code = unicodeToCp437(cp);
  return code >= 0x80 ? charOf(code, static_cast<std::size_t>(length))
                      : dropOf(static_cast<std::size_t>(length));
}

// Esc followed by the character c: Alt with that key where Alt is sent so, else the Esc key
// on its own (and c is decoded next). Of Alt with a non-ASCII character the rest of it goes
// as stray continuation bytes.
Decoded escapeAnd(Byte c, const KeyTraits& traits) {
  return traits.altUnambiguous ? charOf(27, 1) : altKey(c, 2);
}

// A device control string from p (ESC P ...) to its terminator (ESC \ or BEL), dropped
// whole. A control byte or an Esc of anything else breaks it off before that byte.
Decoded parseString(const Byte* p, std::size_t n) {
  for (std::size_t i = 2; i < n; ++i) {
    if (i > kMaxString) return dropOf(i);
    const Byte c = p[i];
    if (c == 7) return dropOf(i + 1);
    if (c == kEsc) {
      if (i + 1 == n) return kWait;
      return p[i + 1] == '\\' ? dropOf(i + 2) : dropOf(i);
    }
    if (c < 0x20) return dropOf(i);
  }
  return kWait;
}

// Whether ESC P c starts a device control string (its parameters, or the "|" of XTVERSION's
// answer) rather than being Alt+P and c.
constexpr bool startsString(Byte c) { return (c >= 0x20 && c <= 0x3F) || c == '|'; }

Decoded parseEscape(const Byte* p, std::size_t n, const KeyTraits& traits) {
  if (n == 1) return kWait;
  const Byte c = p[1];
  if (c == '[') return parseCsi(p, n, 2, 0, traits);
  if (c == 'O') return parseSs3(p, n, 2, 0);
  if (c == kEsc) {
    // The first Esc is a key of its own unless it is the Alt of a sequence.
    if (n == 2) return kWait;
    if (p[2] == '[') return parseCsi(p, n, 3, kAlt, traits);
    if (p[2] == 'O') return parseSs3(p, n, 3, kAlt);
    return charOf(27, 1);
  }
  if (c == 'P') {
    if (n == 2) return kWait;
    if (startsString(p[2])) return parseString(p, n);
  }
  return escapeAnd(c, traits);
}

Decoded parse(const Byte* p, std::size_t n, const KeyTraits& traits) {
  const Byte b = p[0];
  if (b >= 0x20 && b < 0x7F) return charOf(b, 1);
  if (b == kEsc) return parseEscape(p, n, traits);
  return b < 0x80 ? controlKey(b, 1) : parseText(p, n);
}

}  // namespace

void KeyDecoder::push(std::string_view bytes) {
  if (head_ == buffer_.size()) {
    buffer_.clear();
    head_ = 0;
  } else if (head_ >= kCompactAfter && head_ >= buffer_.size() / 2) {
    buffer_.erase(0, head_);  // moves no more bytes than were decoded since the last time
    head_ = 0;
  }
  buffer_.append(bytes);
}

// Drops the rest of an over-long control sequence; false if the bytes ran out first.
bool KeyDecoder::skipDiscarded() {
  while (head_ < buffer_.size()) {
    const Byte c = static_cast<Byte>(buffer_[head_]);
    if (isFinal(c)) {
      ++head_;
      discarding_ = false;
      return true;
    }
    if (c < 0x20 || c > 0x3F) {  // broken off: this byte is decoded afresh
      discarding_ = false;
      return true;
    }
    ++head_;
  }
  return false;
}

KeyDecoder::Result KeyDecoder::next(Key& key, bool force) {
  for (;;) {
    if (discarding_ && !skipDiscarded()) {
      if (!force) return Result::NeedMore;
      discarding_ = false;
    }
    if (head_ == buffer_.size()) {
      buffer_.clear();
      head_ = 0;
      return Result::None;
    }
    const Byte* p = reinterpret_cast<const Byte*>(buffer_.data()) + head_;
    const std::size_t n = buffer_.size() - head_;
    if (afterCr_ && p[0] == '\n') {  // CR LF, as a file from another system ends its lines
      afterCr_ = false;
      ++head_;
      continue;
    }
    const Decoded r = parse(p, n, traits_);
    switch (r.step) {
      case Step::Key:
        afterCr_ = p[0] == '\r';
        head_ += r.length;
        key = r.key;
        return Result::Key;
      case Step::Drop:
        afterCr_ = false;
        head_ += r.length;
        break;
      case Step::Overlong:
        afterCr_ = false;
        head_ += n;
        discarding_ = true;
        break;
      case Step::Wait:
        if (!force) return Result::NeedMore;
        afterCr_ = false;
        if (p[0] == kEsc && (n == 1 || (n == 2 && p[1] == kEsc))) {
          ++head_;  // the Esc key, pressed once or several times
          key = {Key::Kind::Char, 27};
          return Result::Key;
        }
        if (p[0] == kEsc && n == 2 && p[1] == 'P') {  // nothing after it: no string
          const Decoded alone = escapeAnd(p[1], traits_);
          head_ += alone.length;
          if (alone.step == Step::Key) {
            key = alone.key;
            return Result::Key;
          }
          break;
        }
        head_ += n;  // anything else unfinished is dropped whole
        break;
    }
  }
}

int KeyDecoder::waitMs() const {
  if (discarding_) return kSequenceWaitMs;
  const std::size_t n = buffer_.size() - head_;
  if (n == 0) return kEscapeWaitMs;
  const Byte* p = reinterpret_cast<const Byte*>(buffer_.data()) + head_;
  if (p[0] != kEsc) return kSequenceWaitMs;  // a character split between two reads
  // With the enhanced keyboard the Esc key is a sequence of its own: a lone Esc byte is
  // the start of one.
  if ((n == 1 || (n == 2 && p[1] == kEsc)) && !traits_.enhanced) return kEscapeWaitMs;
  return kSequenceWaitMs;
}

}  // namespace zorbix::console
