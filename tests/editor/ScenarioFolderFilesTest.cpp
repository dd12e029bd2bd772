// Copying pictures and sounds into a scenario's folder never loses a file, and deleting a
// scenario removes only its own files and folders.

#include "editor/ScenarioDeletion.h"
#include "editor/ScenarioFolderCopy.h"
#include "platform/BlitzfangError.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

void refuseAll(std::string_view, const std::string&)
{
    throw BlitzfangError("Bitmap ist ungültig");
}

using WholeFileCheck = std::function<void(std::string_view, const std::string&)>;

// `accepted` stands for the picture service; by default every file passes.
MediaCheck checkOf(const WholeFileCheck& accepted)
{
    return {1024 * 1024, accepted ? accepted : [](std::string_view, const std::string&) {}, {}};
}

class ScenarioFolderFiles : public ::testing::Test {
protected:
    fs::path mond() const { return folder / "Mond"; }
    std::string copy(const std::string& path, const std::string& sub = "bilder", const WholeFileCheck& accepted = {})
    {
        return copyIntoScenarioFolder(ConfinedFolder(folder.path()), "Mond", path, sub, checkOf(accepted));
    }
    bool exists(const std::string& relative) const { return fs::exists(fs::symlink_status(folder / relative)); }

    TempFolder folder;
};

TEST_F(ScenarioFolderFiles, copiesIntoANewScenarioFolderWithBothSubfolders)
{
    folder.write("woanders/figur.bmp", "BM-figur");
    const std::string copied = copy(folder.path().string() + "/woanders/figur.bmp");
    EXPECT_EQ(copied, (mond() / "bilder" / "figur.bmp").string());
    EXPECT_EQ(folder.read("Mond/bilder/figur.bmp"), "BM-figur");
    EXPECT_TRUE(fs::is_directory(mond() / "sound"));
    EXPECT_TRUE(exists("woanders/figur.bmp"));

    // A second copy of a changed source replaces the first.
    folder.write("woanders/figur.bmp", "BM-neu");
    EXPECT_EQ(copy(folder.path().string() + "/woanders/figur.bmp"), copied);
    EXPECT_EQ(folder.read("Mond/bilder/figur.bmp"), "BM-neu");
    // A subfolder lost by hand comes back.
    fs::remove_all(mond() / "sound");
    folder.write("a.wav", "RIFF");
    EXPECT_EQ(copy(folder.path().string() + "/a.wav", "sound"), (mond() / "sound" / "a.wav").string());
    EXPECT_EQ(folder.read("Mond/sound/a.wav"), "RIFF");
}

TEST_F(ScenarioFolderFiles, theTargetReachedByAnotherSpellingIsNeverCopiedOntoItself)
{
    folder.write("Mond/bilder/ziel.bmp", "BM-ziel");
    const std::string target = (mond() / "bilder" / "ziel.bmp").string();
    EXPECT_EQ(copy(target), target);
    for (const std::string& spelling : {folder.path().string() + "/Mond/bilder/../bilder/ziel.bmp",
                                        folder.path().string() + "//Mond/./bilder/ziel.bmp"}) {
        EXPECT_EQ(copy(spelling), target) << spelling;
        EXPECT_EQ(folder.read("Mond/bilder/ziel.bmp"), "BM-ziel") << spelling;
    }
    // The scenario's folder written in another case on disk is the same folder.
    fs::rename(mond(), folder / "MOND");
    const std::string upper = (folder / "MOND" / "bilder" / "ziel.bmp").string();
    EXPECT_EQ(copyIntoScenarioFolder(ConfinedFolder(folder.path()), "MOND", upper, "bilder", checkOf(refuseAll)), upper);
    EXPECT_EQ(folder.read("MOND/bilder/ziel.bmp"), "BM-ziel");
    EXPECT_EQ(fs::directory_iterator(folder / "MOND" / "bilder")->path().filename(), "ziel.bmp");
}

TEST_F(ScenarioFolderFiles, aFailedCopyThrowsAndKeepsWhatWasThere)
{
    folder.write("neu/schuss.bmp", "BM-neu");
    const std::string source = folder.path().string() + "/neu/schuss.bmp";
    // The target's place is taken by a folder: the rename fails, the folder and its content stay.
    folder.write("Mond/bilder/schuss.bmp/drin.txt", "bleibt");
    EXPECT_THROW(copy(source), BlitzfangError);
    EXPECT_EQ(folder.read("Mond/bilder/schuss.bmp/drin.txt"), "bleibt");
    // "sound" is a file: nothing can be created in it.
    folder.write("Mond/sound", "keine Mappe");
    folder.write("a.wav", "RIFF");
    EXPECT_THROW(copy(folder.path().string() + "/a.wav", "sound"), BlitzfangError);
    EXPECT_EQ(folder.read("Mond/sound"), "keine Mappe");
    // No temporary file is left behind.
    for (const auto& entry : fs::recursive_directory_iterator(mond()))
        EXPECT_EQ(entry.path().filename().string().find(".blitzfang-tmp-"), std::string::npos) << entry.path();
}

TEST_F(ScenarioFolderFiles, onlyAnAcceptedRegularFileIsCopiedNeverMoreReadableThanItsSource)
{
    const std::string fifo = folder.path().string() + "/warten.bmp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    folder.write("ordner.bmp/x", "");
    folder.write("schlüssel.bmp", "-----BEGIN PRIVATE KEY-----");
    fs::permissions(folder / "schlüssel.bmp", fs::perms(0600));
    const std::pair<std::string, WholeFileCheck> refused[] = {
        {folder.path().string() + "/fehlt/verloren.wav", {}},
        // An old path of another system whose file is gone, named after its last backslash.
        {"C:\\Spiele\\Blitzfang\\Alt\\bilder\\haus.bmp", {}},
        {fifo, {}},
        {"/dev/zero", {}},
        {folder.path().string() + "/ordner.bmp", {}},
        {(folder / "schlüssel.bmp").string(), refuseAll},
    };
    for (const auto& [path, accepted] : refused) {
        EXPECT_THROW(copy(path, "bilder", accepted), BlitzfangError) << path;
        EXPECT_FALSE(exists("Mond")) << path;
    }

    // An accepted file's copy is never more readable than its source.
    for (const fs::perms mode : {fs::perms(0640), fs::perms(0600), fs::perms(0444)}) {
        folder.write("privat.bmp", "BM-privat");
        fs::permissions(folder / "privat.bmp", mode);
        const std::string copied = copy(folder.path().string() + "/privat.bmp");
        EXPECT_EQ(fs::status(copied).permissions() & ~mode, fs::perms::none) << int(mode);
        fs::remove(folder / "privat.bmp");
    }
    EXPECT_EQ(copy("", "sound", refuseAll), "");
}

TEST_F(ScenarioFolderFiles, deletingRemovesOnlyTheScenariosOwnFilesWhateverTheirCaseAndFoldersLeftEmpty)
{
    folder.write("mond.cfg", "x");
    folder.write("Mondfahrt.cfg", "bleibt");
    folder.write("Standard/bilder/a.bmp", "bleibt");
    folder.write("MOND/Hilfe.TXT", "x");
    folder.write("MOND/Bilder/a.bmp", "x");
    folder.write("MOND/Bilder/alt/b.bmp", "bleibt");
    folder.write("MOND/sound/a.wav", "x");
    folder.write("MOND/notizen.txt", "bleibt");
    folder.write("draussen/wichtig.txt", "bleibt");
    fs::create_directory_symlink(folder / "draussen", folder / "MOND" / "sound" / "verweis");
    deleteScenarioFiles(ConfinedFolder(folder.path()), "Mond");

    EXPECT_FALSE(exists("mond.cfg"));
    EXPECT_FALSE(exists("MOND/Hilfe.TXT"));
    EXPECT_FALSE(exists("MOND/Bilder/a.bmp"));
    EXPECT_EQ(folder.read("MOND/Bilder/alt/b.bmp"), "bleibt");
    EXPECT_EQ(folder.read("MOND/notizen.txt"), "bleibt");
    EXPECT_FALSE(exists("MOND/sound"));
    EXPECT_EQ(folder.read("draussen/wichtig.txt"), "bleibt");
    EXPECT_TRUE(exists("Mondfahrt.cfg"));
    EXPECT_TRUE(exists("Standard/bilder/a.bmp"));
}

TEST_F(ScenarioFolderFiles, aScenarioFolderThatIsALinkOrAFileIsNeverFollowedOrRemoved)
{
    folder.write("draussen/hilfe.txt", "bleibt");
    folder.write("draussen/bilder/a.bmp", "bleibt");
    fs::create_directory_symlink(folder / "draussen", folder / "Mond");
    folder.write("Programm", "ausführbar");
    deleteScenarioFiles(ConfinedFolder(folder.path()), "Mond");
    deleteScenarioFiles(ConfinedFolder(folder.path()), "Programm");
    EXPECT_EQ(folder.read("draussen/hilfe.txt"), "bleibt");
    EXPECT_EQ(folder.read("draussen/bilder/a.bmp"), "bleibt");
    EXPECT_EQ(folder.read("Programm"), "ausführbar");

    // Names that cannot be scenario names delete nothing.
    folder.write("x.cfg", "bleibt");
    for (const char* name : {"", ".", "..", "../x", "a/b"})
        deleteScenarioFiles(ConfinedFolder(folder / "draussen"), name);
    EXPECT_EQ(folder.read("x.cfg"), "bleibt");
    EXPECT_EQ(folder.read("draussen/hilfe.txt"), "bleibt");
}

} // namespace
