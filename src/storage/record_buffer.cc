#include "storage/record_buffer.h"

#include <algorithm>
#include <new>

#include "app/activity_log.h"
#include "app/show_message.h"

namespace storage {

RecordBuffer& SharedRecordBuffer() {
  static RecordBuffer buffer;
  return buffer;
}

bool ReserveRecordBuffer(RecordBuffer* buffer, std::uint64_t size) {
  if (size >= kMaxRecordBuffer) {
    app::LogDiagnostic(64);
    return false;
  }
  if (size <= buffer->Capacity) return true;
  // A failed allocation must reach the user as a message, not end the program: hence nothrow.
  std::unique_ptr<std::uint8_t[]> grown(new (std::nothrow) std::uint8_t[size]);
  if (!grown) {
    app::ShowMessage(app::kButtonOk, 304);
    return false;
  }
  std::copy_n(buffer->Data.get(), buffer->Length, grown.get());
  buffer->Data = std::move(grown);
  buffer->Capacity = static_cast<std::size_t>(size);
  return true;
}

}  // namespace storage
