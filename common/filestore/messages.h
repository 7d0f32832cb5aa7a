// The messages of file storage, word for word.
#pragma once

namespace filestore::msg {

inline constexpr const char* kErrChangedText = "a fájl a beolvasás óta megváltozott";
inline constexpr const char* kErrReplacedText = "az írásra jóváhagyott fájl helyén már más áll";
inline constexpr const char* kReplacedMeanwhile = "%s: %w (az ellenőrzés óta átnevezték, linkre vagy más fájlra cserélték); nem írom, olvasd be újra";
inline constexpr const char* kMoreLinks = "%s: a fájlnak több hardlinkje van (%d), a gyökéren kívül is módosulhatna; nem írom";
inline constexpr const char* kNoWritePermission = "nincs írási jog: %s (rendszergazdaként?)";
inline constexpr const char* kNoReadPermission = "nincs olvasási jog: %s (rendszergazdaként?)";
inline constexpr const char* kDeletedMeanwhile = "%s: %w (közben törölték); olvasd be újra";
inline constexpr const char* kChangedMeanwhile = "%s: %w; olvasd be újra, és ismételd meg";
inline constexpr const char* kCreatedMeanwhile = "%s: %w (közben létrejött); olvasd be újra";
inline constexpr const char* kBackupFailed = "a biztonsági másolat nem készült el: %w; a fájl nem változott (--no-backup kapcsolóval másolat nélkül is menthető)";
inline constexpr const char* kBackupACLFailed = "a config jogosultsága nem vihető át a másolatra: %w";
inline constexpr const char* kTempACLFailed = "%s: a config jogosultsága nem vihető át az új fájlra: %w; a fájl nem változott";
inline constexpr const char* kWriteFailedWithBackup = "%w; az előző tartalom: %s";
inline constexpr const char* kReadBackDiffers = "%s: a kiírt tartalom visszaolvasva eltér";
inline constexpr const char* kPreviousContentAt = "; az előző tartalom: ";
inline constexpr const char* kFoundContentAt = "; a fájlban talált tartalom: ";
inline constexpr const char* kNotChanged = "%w; a fájl nem változott";
inline constexpr const char* kCopyFailed = "az előző tartalom másolata nem készült el: %w; a fájl nem változott";
inline constexpr const char* kBackupNotMoved = "%s: a mentés sikerült, de a biztonsági másolat nem került a helyére: %w; az előző tartalom: %s";
inline constexpr const char* kLeftoverCopy = "%s egy megszakadt mentés előtti tartalma megmaradt itt: %s";
inline constexpr const char* kErrWriterOpenText = "egy másik program írásra nyitva tartja";
inline constexpr const char* kWriterOpen = "%s: %w; a fájl nem változott, próbáld újra, ha a másik program bezárta";
inline constexpr const char* kLeftoverRefused = "%s: egy megszakadt mentés előtti tartalma megmaradt itt: %s; nézd át (ha a fájl sérült, ebből állítsd vissza), majd töröld; addig a fájl nem változik";

// The complete previous content of a file while it is being overwritten in
// place, beside it under this suffix; a kill leaves it behind for the user.
inline constexpr const char* kRecoverySuffix = ".brix-elozo";
// What a save found in the file instead of its own verified content (another
// program wrote meanwhile), kept beside it under this suffix.
inline constexpr const char* kFoundSuffix = ".brix-talalt";

}  // namespace filestore::msg
