// The dispatcher of the command language: runs command lines and menu commands, fills the ten
// argument slots that handlers read, queues command lines for later, and remembers whether a
// command failed. Everything runs on the one user-interface thread.
//
// Invariants: a command line or menu command starts only while the command depth is below 1 (a
// handler that runs a line of its own goes through RunNestedCommandLine); after every command
// the argument slots are empty again; the quiet counter that a line raised is lowered when it
// ends, however it ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "commands/command_table.h"
#include "commands/shell_state.h"

namespace commands {

inline constexpr int kArgumentSlots = 10;
inline constexpr int kMaxNesting = 64;

// Diagnostic code logged (with the command's name) by a command whose owner is not built yet.
inline constexpr unsigned kDiagNotBuilt = 3101;

// Runs a command line. 1 when it ran to its end (or to Break); 0 when it was refused (a command
// is running) or stopped: an unknown command (message 719), a missing ')' or an eleventh
// argument (704), or a command that failed.
[[nodiscard]] int RunCommandLine(std::string_view text);

// Runs the first row, in table order, that carries `menu_id`, with no arguments. False when no
// row carries it or a command is running.
[[nodiscard]] bool RunMenuCommand(std::int32_t menu_id);

// Queues a copy of a command line; RunPostedCommands runs it later, after activating `window`.
void PostCommandLine(WindowId window, std::string_view text);
// Whether a queued command line waits.
[[nodiscard]] bool CommandsPending();
// Runs the queued lines, oldest first, until none is left (lines queued meanwhile included).
// The shell calls it after each event or command line. 1 when every line succeeded; 0 when one
// failed or a command is running (the queue then stays as it is).
int RunPostedCommands();

// The argument slots, numbered 1 to kArgumentSlots. An empty argument ("") counts as present.
[[nodiscard]] int ArgumentCount();  // leading filled slots
[[nodiscard]] bool HasArgument(int slot);
[[nodiscard]] std::string_view Argument(int slot);  // "" when the slot is empty
// The filled slots run together with nothing between them, cut to the work buffer
// (MaxLine - 1 characters): the text of a search.
[[nodiscard]] std::string JoinArguments();
// Characters a work-buffer text may hold: MaxLine - 1.
[[nodiscard]] std::size_t WorkBufferLimit();

// For handlers that run command lines of their own: the inner line runs one level down with
// empty slots and sees only its own arguments; the handler's slots come back afterwards.
// kDone when the line ran (or was refused because a repeated command runs), kFailed when it
// stopped. Lines nest at most kMaxNesting deep: one deeper shows 302 "Problem with '%s'." with
// the running command's name and fails.
[[nodiscard]] CommandResult RunNestedCommandLine(std::string_view text);

// Repeat: calls the last command's handler `count` times (slot 1, default 1) with the slots
// after the count moved down by one.
[[nodiscard]] CommandResult RepeatLastCommand();

// The name of the command whose handler runs now ("" between commands).
[[nodiscard]] std::string_view CurrentCommandName();
[[nodiscard]] int CommandDepth();

// Why the most recent failure happened. A failure inside a nested line stays the one recorded
// when the command that ran the line fails because of it.
enum class FailureKind : std::uint8_t {
  kNone,
  kUnknownCommand,  // 719
  kMissingBracket,  // 704
  kFailed,          // a handler failed (it showed its own message)
  kNotBuilt,        // the command's owner is not built yet; nothing was shown
};
struct CommandFailure {
  FailureKind Kind = FailureKind::kNone;
  std::string Command;  // the command's name as written
};
// Whether any command line failed since the last ClearCommandFailures: the batch shell's exit
// status.
[[nodiscard]] bool AnyCommandFailed();
[[nodiscard]] const CommandFailure& LastCommandFailure();
void ClearCommandFailures();

// Back to the state of a fresh start: depth 0, no last command, empty slots and queue, no
// failures, quiet counter 0 and reply value OK.
void ResetDispatcher();

}  // namespace commands
