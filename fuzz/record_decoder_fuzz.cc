// Fuzzes the stored-record decoder in both byte orders. Whatever the bytes, decoding never reads
// outside them, and a record this system decodes encodes to bytes that decode to the same record.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "storage/record_codec.h"
#include "storage/record_format.h"

namespace {

bool Same(const storage::StoredRecord& a, const storage::StoredRecord& b) {
  if (a.Fields.size() != b.Fields.size()) return false;
  for (std::size_t i = 0; i < a.Fields.size(); ++i) {
    const storage::StoredField& x = a.Fields[i];
    const storage::StoredField& y = b.Fields[i];
    if (x.TypeCode != y.TypeCode || x.DataType != y.DataType) return false;
    // A value's text loses its leading blanks on the way to its key.
    std::string_view text = x.Text;
    if (!storage::StoresText(x.DataType)) {
      const std::size_t start = text.find_first_not_of(' ');
      text = start == std::string_view::npos ? std::string_view() : text.substr(start);
    }
    if (text != y.Text) return false;
  }
  return a.RecordType == b.RecordType && a.RecordName == b.RecordName && a.Parents == b.Parents &&
         a.Children == b.Children;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> block(data, size);
  if (size >= storage::kRecordHeaderSize) {
    const storage::RecordHeader header =
        storage::DecodeRecordHeader(block.first<storage::kRecordHeaderSize>());
    (void)storage::IsValidRecordHeader(header, 0);
  }
  storage::StoredRecord mac;
  (void)storage::DecodeRecord(block, storage::DecodeOptions{true}, &mac);

  storage::StoredRecord record;
  if (!storage::DecodeRecord(block, storage::DecodeOptions{}, &record)) return 0;
  std::vector<std::uint8_t> bytes;
  if (!storage::EncodeRecord(record, &bytes)) return 0;  // more than the format holds
  storage::StoredRecord again;
  if (!storage::DecodeRecord(bytes, storage::DecodeOptions{}, &again)) __builtin_trap();
  // A trailer that is not the last entry keeps only the last one's strings; the fields before
  // and after it are all kept, so the round trip holds whatever the order.
  if (!Same(record, again)) __builtin_trap();
  return 0;
}
