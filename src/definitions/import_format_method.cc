// Methods 2 and 3 of the import engine: the format file is read once per source, and a format
// that is refused ends the import before any record is made.
#include "definitions/import_format_record.h"

namespace definitions {

void ImportByFormat(ImportSession* session, std::string_view format_path, std::string_view path,
                    bool tagged) {
  ImportFormat format;
  if (!ReadImportFormat(*session->Db, format_path, tagged, &format)) {
    session->Ended = true;
    session->Failed = true;
    return;
  }
  if (tagged) {
    ImportTagged(session, format, path);
  } else {
    ImportUntagged(session, format, path);
  }
}

}  // namespace definitions
