// ViewImage, HideImage, SetImageZoom and EditInsertGraphic. ViewImage's argument names a picture
// file; without it the current field, when it is a Graphic field, names the picture.
// SetImageZoom's argument is the zoom in percent (0 fits the viewer). EditInsertGraphic's
// argument names the picture to put into the current field; without it the picture chooser asks.
#include "commands/image_commands.h"

#include "app/show_message.h"
#include "commands/active_record.h"
#include "commands/argument_reader.h"
#include "commands/dispatcher.h"
#include "commands/field_editor.h"
#include "definitions/data_type.h"
#include "platform/paths.h"
#include "storage/record_model.h"

namespace commands {
namespace {

constexpr unsigned kMsgCannotOpen = 300;

struct ImageSlots {
  ImageView View;
  ImageViewerHook Viewer = nullptr;
  PictureChooser Chooser = nullptr;
};
ImageSlots& Slots() {
  static ImageSlots slots;
  return slots;
}

void Notify() {
  if (Slots().Viewer != nullptr) Slots().Viewer(Slots().View);
}

bool IsAbsolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

std::string FolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string(".") : std::string(path.substr(0, slash));
}

// The shown record's current field when it is a Graphic field; nullptr otherwise.
storage::FieldSlot* CurrentGraphicField(storage::Database* db) {
  if (db == nullptr || !db->Record.Present) return nullptr;
  storage::FieldSlot* slot = storage::CurrentField(db);
  if (slot == nullptr || !definitions::IsGraphic(slot->Type.Type)) return nullptr;
  return slot;
}

// Graphic field text is one file name: the first line, without blanks around it.
std::string FirstLine(std::string_view text) {
  const std::size_t end = text.find_first_of("\r\n");
  std::string_view line = text.substr(0, end);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  return std::string(line);
}

}  // namespace

ImageView& ShownImage() { return Slots().View; }
void SetImageViewerHook(ImageViewerHook hook) { Slots().Viewer = hook; }
void SetPictureChooser(PictureChooser chooser) { Slots().Chooser = chooser; }

std::string PicturePath(const storage::Database& db, std::string_view text) {
  const std::string name = FirstLine(text);
  if (name.empty()) return name;
  if (IsAbsolute(name)) return name;
  const std::string beside = platform::JoinPath(FolderOf(platform::AbsolutePath(db.Path)), name);
  if (platform::FileExists(beside)) return beside;
  return platform::AbsolutePath(name);
}

int ClampImageZoom(int zoom) {
  if (zoom == kImageZoomFit) return zoom;
  if (zoom < kMinImageZoom) return kMinImageZoom;
  if (zoom > kMaxImageZoom) return kMaxImageZoom;
  return zoom;
}

namespace handlers {

CommandResult ViewImage() {
  storage::Database* db = ActiveRecordDatabase();
  std::string path;
  if (HasArgument(1) && !Argument(1).empty()) {
    path = db != nullptr ? PicturePath(*db, Argument(1)) : platform::AbsolutePath(Argument(1));
  } else if (const storage::FieldSlot* field = CurrentGraphicField(db)) {
    path = PicturePath(*db, storage::FieldText(*field));
  }
  // No picture named: nothing to show, as a command without its required argument.
  if (path.empty()) return CommandResult::kDone;
  if (!platform::FileExists(path)) {
    app::ShowMessage(app::kButtonOk, kMsgCannotOpen, {path});
    return CommandResult::kFailed;
  }
  ImageView& view = Slots().View;
  view.Shown = true;
  view.Path = path;
  Notify();
  return CommandResult::kDone;
}

CommandResult HideImage() {
  Slots().View.Shown = false;
  Notify();
  return CommandResult::kDone;
}

CommandResult SetImageZoom() {
  if (!HasArgument(1) || Argument(1).empty()) return CommandResult::kDone;
  Slots().View.Zoom = ClampImageZoom(IntegerArgument(Argument(1)));
  Notify();
  return CommandResult::kDone;
}

CommandResult EditInsertGraphic() {
  std::string name;
  if (HasArgument(1) && !Argument(1).empty()) {
    name = std::string(Argument(1));
  } else if (Slots().Chooser == nullptr || !Slots().Chooser(&name) || name.empty()) {
    return CommandResult::kDone;  // the chooser, cancelled
  }
  if (!CurrentFieldTakesText()) return CommandResult::kFailed;
  storage::FieldSlot* slot = storage::CurrentField(ActiveRecordDatabase());
  // A Graphic field holds one picture: the new name replaces the old one. Elsewhere the name is
  // typed at the caret, as a reference the reader can follow.
  if (definitions::IsGraphic(slot->Type.Type)) {
    (void)ReplaceText(&*slot->Editor, name);
  } else {
    (void)TypeText(&*slot->Editor, name);
  }
  return CommandResult::kDone;
}

}  // namespace handlers
}  // namespace commands
