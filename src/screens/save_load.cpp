// The save and load screens behind the save/load menu: a gear-set description written to a
// file, or read back from one.
#include <cstdio>
#include <string>

#include "model/file_save.h"
#include "model/files.h"
#include "screens/flow.h"
#include "ui/readers.h"
#include "model/numtext.h"
#include "model/record.h"
#include "model/gearset_file.h"

namespace mesher {

namespace {

// The line under a save's message that names the copy of the old file a save had to leave
// beside it, when it left one.
void BackupNote(Screen& s, const std::string& backup) {
  if (backup.empty()) return;
  s.LocateColumn(13);
  s.Write(FormatWithPattern("        Old file kept as '&'.", {backup}));
  s.NewLine();
}

// A file that cannot be written, or a name that cannot be read: the message at column 13
// three rows below a bell line, then back to the save/load menu.
ScreenId FileNameFailure(App& app, std::string_view format, const std::string& name, const std::string& backup = {}) {
  Screen& s = app.screen;
  s.ClearWindow();
  s.BellLine();
  s.WriteLine();
  s.WriteLine();
  s.WriteLine();
  s.LocateColumn(13);
  s.Write(FormatWithPattern(format, {name}));
  s.NewLine();
  BackupNote(s, backup);
  PressAnyKey(s, app.keys);
  return ScreenId::kSaveLoadMenu;
}

ScreenId WriteFailure(App& app, const std::string& name, const std::string& backup = {}) {
  return FileNameFailure(app, "        Unable to write to file '&'.", name, backup);
}

}  // namespace

ScreenId SaveScreen(App& app) {
  Screen& s = app.screen;
  s.SetColours(kNormalColours);
  s.ClearWindow();
  s.WriteLine("This procedure saves the description of the gear set displayed above to a");
  s.WriteLine("file.  If the file already exists, it will be written over and the ");
  s.WriteLine("previous description will be lost.  The file GEARFACT.ORS (if it exists)");
  s.WriteLine("is automatically read when the program is started. Any other file may be");
  s.WriteLine("read using the previous menu.");
  s.WriteLine();
  s.WriteLine("0. RETURN TO MAIN MENU.");
  s.WriteLine("1. SAVE DESCRIPTION TO FILE 'GEARFACT.ORS'.");
  s.WriteLine("2. SAVE DESCRIPTION TO A DIFFERENT FILE.");

  std::string name;
  switch (MenuChoice(s, app.keys, 2)) {
    case 0:
      return ScreenId::kMainMenu;
    case 1:
      name = app.state.default_gear_set_file;
      break;
    default:
      s.ClearWindow();
      s.WriteLine();
      name = ReadTypedLine(s, app.keys, " ENTER THE NAME OF THE FILE FOR SAVING THE ABOVE DESCRIPTION. ",
                           false);
      // An existing file is replaced and a new one created; anything else cannot be.
      if (name.empty() || FileProbe(name) == FileProbeResult::kOtherError) return WriteFailure(app, name);
      break;
  }

  s.ClearWindow();
  s.WriteLine();
  // A file the user may not write, or that is no regular file, is refused and left as it is.
  const SaveResult saved = SaveFile(name, GearSetFileText(app.state.gear_set));
  if (!saved.ok()) return WriteFailure(app, name, saved.backup);

  s.WriteLine();
  s.WriteLine();
  s.WriteLine();
  s.LocateColumn(15);
  s.Write(FormatWithPattern("New values have been written to file '&'.", {name}));
  s.NewLine();
  BackupNote(s, saved.backup);
  PressAnyKey(s, app.keys);
  return ScreenId::kMainMenu;
}

ScreenId LoadScreen(App& app) {
  Screen& s = app.screen;
  ProgramState& st = app.state;
  s.SetColours(kNormalColours);
  s.ClearWindow();
  s.WriteLine();
  s.WriteLine();
  s.WriteLine();
  const std::string name =
      ReadTypedLine(s, app.keys, "ENTER THE THE NAME OF THE FILE FROM WHICH TO LOAD GEARSET DESC. ", false);

  // A file that cannot be read completely leaves the gear set as it was.
  GearSetDescription loaded = st.gear_set;
  const GearSetFileRead read = ReadGearSetFileNamed(name, loaded);
  if (read.NameRefused()) return FileNameFailure(app, "        Unable to read file '&'.", name);

  // The record is about to change: the next rating works out the bending geometry factors again.
  st.j_cache.MarkStale();
  if (!read.Read()) {
    s.ClearWindow();
    s.BellLine();
    s.WriteLine();
    s.Write(FormatWithPattern("             Unable to read file '&'.", {name}));
    s.NewLine();
    PressAnyKey(s, app.keys);
    return ScreenId::kSaveLoadMenu;
  }

  st.gear_set = loaded;
  DeriveCorrectionFactors(st.gear_set, st.factors);
  s.ClearWindow();
  if (const auto handed_over = UpdateSummaryPanel(app)) return *handed_over;

  s.WriteLine();
  s.WriteLine();
  s.WriteLine();
  s.Write(FormatWithPattern("       GEARSET DESCRIPTION HAS BEEN LOADED FROM FILE '&'.", {name}));
  s.NewLine();
  PressAnyKey(s, app.keys);
  return ScreenId::kSaveLoadMenu;
}

}  // namespace mesher
