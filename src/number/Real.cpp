// The x87 control and status words around a conversion (the hardware extended real only).
#include "number/Real.h"

#if !ZORBIX_REAL_IN_SOFTWARE

namespace zorbix {
namespace {

constexpr std::uint16_t kConversionControlWord = 0x037F;  // all masked, 64-bit significand, nearest
constexpr std::uint16_t kStatusFlags = 0x003F;            // the six exception flags
constexpr std::uint16_t kStatusExceptionBits = 0x80FF;    // flags, stack fault, summary, busy

// The "memory" clobbers keep the conversion's loads and stores between the switches.
std::uint16_t x87ControlWord() {
  std::uint16_t word;
  __asm__ __volatile__("fnstcw %0" : "=m"(word) : : "memory");
  return word;
}
void setX87ControlWord(std::uint16_t word) { __asm__ __volatile__("fldcw %0" : : "m"(word) : "memory"); }
std::uint16_t x87StatusWord() {
  std::uint16_t word;
  __asm__ __volatile__("fnstsw %0" : "=m"(word) : : "memory");
  return word;
}

// The x87 environment as fnstenv stores it (the 28-byte protected-mode layout).
struct X87Environment {
  std::uint16_t control, reserved0, status, reserved1, tags, reserved2;
  std::uint32_t instruction;
  std::uint16_t codeSegment, opcode;
  std::uint32_t operand;
  std::uint16_t dataSegment, reserved3;
};
static_assert(sizeof(X87Environment) == 28);

}  // namespace

ConversionFloatEnv::ConversionFloatEnv() : controlWord_(x87ControlWord()), statusWord_(x87StatusWord()) {
  if (controlWord_ != kConversionControlWord) setX87ControlWord(kConversionControlWord);
}

ConversionFloatEnv::~ConversionFloatEnv() {
  const std::uint16_t raised = x87StatusWord() & kStatusFlags;
  if ((raised & ~statusWord_) != 0) {
    if ((statusWord_ & kStatusExceptionBits) == 0) {
      __asm__ __volatile__("fnclex" : : : "memory");
    } else {
      // Once other flags are set, only an environment load gives the caller's flags back.
      X87Environment env;
      __asm__ __volatile__("fnstenv %0" : "=m"(env) : : "memory");
      env.control = controlWord_;
      env.status = static_cast<std::uint16_t>((env.status & ~kStatusExceptionBits) |
                                              (statusWord_ & kStatusExceptionBits));
      __asm__ __volatile__("fldenv %0" : : "m"(env) : "memory");
      return;
    }
  }
  if (controlWord_ != kConversionControlWord) setX87ControlWord(controlWord_);
}

}  // namespace zorbix

#endif
