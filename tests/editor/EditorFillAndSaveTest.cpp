// Filling the editor from the current scenario, saving it back with copies of its media in the
// scenario's folders, the help text, the standard reset, and pending pictures that must never
// slip into a later save.

#include "media/PictureBox.h"
#include "storage/Highscore.h"
#include "storage/ScenarioStore.h"
#include "tests/editor/EditorFixture.h"
#include "tests/media/MediaFixtures.h"
#include "tests/support/FileSizeLimit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

using EditorFill = EditorTest;
using EditorSave = EditorTest;

TEST_F(EditorFill, showsEveryControlOfTheScenarioAndRunsTheSwitchReactions)
{
    writeFullScenario("Mond", [](ScenarioSettings& s) {
        s.titel = "Mondlandung";
        s.zielort = "Mond";
        s.abschuss2ort = "Station";
        s.startbutton = "Los";
        s.hintergrundfarbe = "255";
        s.textfarbe = "65280";
        s.zieltextSichtbar = "false";
        s.abschussTransparent = "false";
        s.ab2Aktiv = "false";
        s.hintergrundbildAktiviert = "false";
        s.sounds = {s.sounds[0], s.sounds[1], s.sounds[2]};
    });
    folder.write("Mond/hilfe.txt", "Zeile eins\r\nGröße\r\n");
    TEditorForm& form = openEditor();

    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(boxes.errors.empty()) << boxes.errors.front();
    EXPECT_EQ(form.SpielnameEdit->text(), "Mondlandung");
    EXPECT_EQ(form.ZielnameEdit->text(), "Mond");
    EXPECT_EQ(form.Abschuss2Edit->text(), "Station");
    EXPECT_EQ(form.startbuttonEdit->text(), "Los");
    EXPECT_EQ(form.Memo1->toPlainText(), "Zeile eins\nGröße");
    EXPECT_EQ(form.Label12->text(), "Bildgröße: 25*25 Pixel");
    EXPECT_EQ(form.Label13->text(), "Bildgröße: 100*100 Pixel");
    EXPECT_EQ(form.Label14->text(), "Bildgröße: 20*20 Pixel");
    EXPECT_EQ(form.Label15->text(), "Bildgröße: 80*80 Pixel");
    EXPECT_EQ(form.Shape1->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(form.Label21->textColor(), QColor(0, 255, 0));

    // The switches that changed ran their reactions.
    EXPECT_FALSE(form.ZielCheckBox->isChecked());
    EXPECT_EQ(form.ZielCheckBox->text(), "nicht sichtbar ");
    EXPECT_EQ(form.Abschuss2CheckBox->text(), "sichtbar");
    EXPECT_EQ(form.abschusstranspCheckBox->text(), "Transparenz aus");
    EXPECT_FALSE(form.AbschussImage->transparent());
    EXPECT_TRUE(form.ZielImage->transparent());
    EXPECT_EQ(form.anausCheckBox->text(), "Abschussobjekt 2 deaktiviert");
    EXPECT_FALSE(form.SchussButton->isEnabled());
    EXPECT_EQ(form.PendingHouseFlag, "false");
    EXPECT_EQ(form.hbildCheckBox1->text(), "Kein Hintergrundbild verwenden");
    EXPECT_TRUE(form.hbildEdit->text().isEmpty());
    // The size label is set after the switch reacted ("Bildgröße:" without the blank).
    EXPECT_EQ(form.Label16->text(), "Bildgröße: ");
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(form.Label17->text().toStdString(),
              "Bildschirm: " + std::to_string(screen.width()) + "*" + std::to_string(screen.height()));
    EXPECT_EQ(form.Label18->text(), "Mond");
    EXPECT_EQ(form.GroupBox8->title(), "Sound abspielen: ");
    EXPECT_EQ(form.PageControl1->currentIndex(), 1);
    EXPECT_EQ(listLines(), (Lines{"au3.wav", "au2.wav", "au1.wav"}));
    EXPECT_EQ(form.verlorensoundEdit->text().toStdString(), inFolder("Standard/sound/verloren.wav"));
    EXPECT_EQ(form.schussstartsoundEdit->text().toStdString(), inFolder("Standard/sound/schussstart.wav"));
    // The play glyph, given to the four special sounds too, and the stop glyph.
    EXPECT_FALSE(form.BitBtn5->icon().isNull());
    EXPECT_FALSE(form.BitBtn2->icon().isNull());

    // Back in the standard scenario every reaction runs the other way.
    form.AbbrechenButton4->click();
    store().setup.spielstart = "Standard";
    store().dateiexlesen("Standard");
    openEditor();
    EXPECT_EQ(form.ZielCheckBox->text(), "sichtbar");
    EXPECT_TRUE(form.AbschussImage->transparent());
    EXPECT_EQ(form.anausCheckBox->text(), "Abschussobjekt 2 aktiviert");
    EXPECT_TRUE(form.SchussButton->isEnabled());
    EXPECT_TRUE(form.abschuss2Image->isEnabled());
    EXPECT_EQ(form.PendingHouseFlag, "true");
    EXPECT_EQ(form.hbildEdit->text().toStdString(), inFolder("Standard/bilder/hbild.jpg"));
    EXPECT_EQ(form.Label16->text(), "Bildgröße: 800*600");
    EXPECT_EQ(form.Label18->text(), "Standard");
    EXPECT_EQ(form.ListBox1->count(), 10);
}

TEST_F(EditorFill, aBrokenPictureIsReportedAndTheRestIsStillFilled)
{
    writeFullScenario("Mond", [&](ScenarioSettings& s) {
        s.schussBild = inFolder("fehlt/schuss.bmp");
        s.titel = "Mondlandung";
    });
    TEditorForm& form = openEditor();
    ASSERT_EQ(boxes.errors.size(), 1u);
    EXPECT_EQ(boxes.errors[0], "Datei " + inFolder("fehlt/schuss.bmp") + " kann nicht geöffnet werden");
    EXPECT_FALSE(form.schussImage->isVisibleTo(&form));
    EXPECT_EQ(form.Label14->text(), "Bildgröße: ");
    EXPECT_EQ(form.Label18->text(), "Mond");
    EXPECT_EQ(form.ListBox1->count(), 10);

    // The save reports it again, keeps the broken path as it is and writes everything else.
    form.SpielnameEdit->setText(QStringLiteral("Neu"));
    form.SpeicherButton->click();
    EXPECT_EQ(boxes.errors, std::vector<std::string>(2, boxes.errors[0]));
    EXPECT_EQ(valueOf("Mond.cfg", "Schuss: "), inFolder("fehlt/schuss.bmp"));
    EXPECT_EQ(valueOf("Mond.cfg", "Titel: "), "Neu");
    EXPECT_EQ(valuesOf("Mond.cfg", "Sounds: ").size(), 10u);
}

TEST_F(EditorFill, helpTextsInEitherEncodingAreShownAndSavedAsUtf8WithCrLf)
{
    writeFullScenario("Mond");
    folder.write("Mond/hilfe.txt", "Gr\xF6\xDF" "e\r\n\xC4rger\r\n");
    TEditorForm& form = openEditor();
    EXPECT_EQ(form.Memo1->toPlainText(), "Größe\nÄrger");
    form.Memo1->setPlainText(QStringLiteral("Erste\n\nDritte Zeile: Überfall"));
    form.SpeicherButton->click();
    EXPECT_EQ(folder.read("Mond/hilfe.txt"), "Erste\r\n\r\nDritte Zeile: Überfall\r\n");

    // Without a help text the memo is empty and the next save writes one.
    fs::remove(folder / "Mond" / "hilfe.txt");
    openEditor();
    EXPECT_TRUE(boxes.errors.empty());
    EXPECT_TRUE(form.Memo1->toPlainText().isEmpty());
    form.SpeicherButton->click();
    EXPECT_EQ(folder.read("Mond/hilfe.txt"), "");

    // One that cannot be read is reported and never overwritten.
    fs::remove(folder / "Mond" / "hilfe.txt");
    fs::create_directory(folder / "Mond" / "hilfe.txt");
    openEditor();
    EXPECT_EQ(boxes.errors.size(), 1u);
    form.SpeicherButton->click();
    EXPECT_TRUE(fs::is_directory(folder / "Mond" / "hilfe.txt"));

    // A link to a private file is neither shown nor saved as the scenario's text.
    fs::remove(folder / "Mond" / "hilfe.txt");
    folder.write("home/.ssh/id_ed25519", "-----BEGIN OPENSSH PRIVATE KEY-----\n");
    fs::create_symlink("../home/.ssh/id_ed25519", folder / "Mond" / "hilfe.txt");
    openEditor();
    EXPECT_EQ(boxes.errors.back(), inFolder("Mond/hilfe.txt") + " ist eine Verknüpfung (Link) und wird nicht gelesen.");
    EXPECT_TRUE(form.Memo1->toPlainText().isEmpty());
    form.SpeicherButton->click();
    EXPECT_TRUE(fs::is_symlink(folder / "Mond" / "hilfe.txt"));
    EXPECT_EQ(folder.read("home/.ssh/id_ed25519"), "-----BEGIN OPENSSH PRIVATE KEY-----\n");
}

TEST_F(EditorSave, aScenarioFolderOrMediaFolderThatIsALinkIsNamedAndNothingIsWrittenThere)
{
    for (const std::string link : {"Mond/sound", "Mond"}) {
        windows.reset();
        boxes.errors.clear();
        fs::remove_all(folder / "Mond");
        fs::remove_all(folder / "home");
        writeFullScenario("Mond");
        fs::create_directories(folder / "home/sound");
        fs::create_directories((folder / link).parent_path());
        fs::create_directory_symlink(link == "Mond" ? "home" : "../home/sound", folder / link);
        const std::string chosen = wav("woanders/.xsessionrc");
        TEditorForm& form = openEditor();
        boxes.fileAnswers = {chosen};
        form.Durchsuchen2->click();
        form.Memo1->setPlainText(QStringLiteral("Text"));
        form.SpeicherButton->click();

        // The fill reports a help text behind the link; the save's box names the link.
        ASSERT_FALSE(boxes.errors.empty()) << link;
        EXPECT_NE(boxes.errors.back().find(inFolder(link) + " ist eine Verknüpfung (Link): dort wird nichts geschrieben."),
                  std::string::npos) << link;
        EXPECT_EQ(valueOf("Mond.cfg", "Verlorensound: "), chosen) << "a refused copy keeps its path";
        for (const auto& entry : fs::recursive_directory_iterator(folder / "home"))
            EXPECT_TRUE(entry.is_directory()) << link << ": written outside: " << entry.path();
    }
}

TEST_F(EditorSave, aProgramFolderNamedInLatin1KeepsItsPathsAsBytesThroughFillSaveAndGame)
{
    const fs::path latin1 = folder / "Blitzf\xe4ng";
    fs::create_directories(latin1);
    fs::copy(folder / "Standard", latin1 / "Standard", fs::copy_options::recursive);
    windows = std::make_unique<WindowSet>(latin1);
    TEditorForm& form = openEditor();
    boxes.fileAnswers = {(latin1 / "Standard/sound/au2.wav").string()};
    form.Durchsuchen1->click();
    form.Hinzu->click();
    form.SpeicherButton->click();
    EXPECT_EQ(boxes.errors, Lines{});
    const std::string sound = (latin1 / "Standard/sound").string();
    // The file holds UTF-8; read back, the paths find the folder's own bytes again.
    EXPECT_EQ(store().settings.siegsound, sound + "/sieg.wav");
    EXPECT_EQ(store().settings.sounds.front(), sound + "/au2.wav");
    mainForm().StartSpeedButton1->click();
    EXPECT_EQ(boxes.errors, Lines{});
    EXPECT_FALSE(mainForm().Image1->picture().isNull());
}

TEST_F(EditorSave, copiesPicturesAndSoundsIntoTheScenarioAndWritesTheFile)
{
    writeFullScenario("Mond", [](ScenarioSettings& s) { s.sounds = {s.sounds[0], s.sounds[1]}; });
    const std::string figur = picture("woanders/figur.bmp", 30, 20);
    const std::string neu = wav("woanders/neu.wav");
    boxes.fileAnswers = {figur, neu};
    TEditorForm& form = openEditor();
    form.AbschussButton->click();
    form.Durchsuchen1->click();
    form.Hinzu->click();
    form.SpielnameEdit->setText(QStringLiteral("Mondlandung"));
    form.ZielnameEdit->setText(QStringLiteral("Krater"));
    form.startbuttonEdit->setText(QStringLiteral("Abflug"));
    form.abschuss2transpCheckBox->setChecked(false);
    form.Memo1->setPlainText(QStringLiteral("Hilfe"));
    form.SpeicherButton->click();

    EXPECT_TRUE(boxes.errors.empty());
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(mainForm().isVisible());
    EXPECT_EQ(mainForm().Label2->text(), "Mondlandung");
    EXPECT_EQ(mainForm().StartSpeedButton1->text(), "Abflug");
    EXPECT_EQ(mainForm().ZielLabel->text(), "Krater");
    EXPECT_EQ(form.ListBox1->count(), 0);

    const std::string bilder = inFolder("Mond/bilder/");
    const std::string sound = inFolder("Mond/sound/");
    const Lines expected = {
        "Bilder:",
        "Ziel: " + bilder + "ziel.bmp",
        "Abschuss: " + bilder + "figur.bmp",
        "Hintergrundfarbe: 0",
        "Textfarbe: 12632256",
        "Abschuss2: " + bilder + "abschuss2.bmp",
        "Schuss: " + bilder + "schuss.bmp",
        "Hintergrundbild: " + bilder + "hbild.jpg",
        "",
        "Beschriftung:",
        "Titel: Mondlandung",
        "Zielort: Krater",
        "Abschuss2ort: Mutterschiff",
        "Startbutton: Abflug",
        "",
        "Spielername: Spieler",
        "Schwierigkeitsgrad: 1",
        "Highscore: " + highscoreKodieren(standardHighscore()),
        "",
        "Sounddateien:",
        "Sounddateianzahl: 3",
        "Sounds: " + sound + "neu.wav",
        "Sounds: " + sound + "au2.wav",
        "Sounds: " + sound + "au1.wav",
        "Verlorensound: " + sound + "verloren.wav",
        "Siegsound: " + sound + "sieg.wav",
        "Explosionssound: " + sound + "explosion.wav",
        "Schussstartsound: " + sound + "schussstart.wav",
        "",
        "Andere Einstellungen:",
        "Abschuss2 Transparent: false",
        "",
    };
    const Lines written = linesOf("Mond.cfg");
    ASSERT_GE(written.size(), expected.size() + 3);
    EXPECT_EQ(Lines(written.begin() + 3, written.begin() + 3 + long(expected.size())), expected);
    EXPECT_EQ(written.back(), "Ende :-)");
    EXPECT_EQ(valueOf("setup.cfg", "Spielstart: "), "Mond");
    EXPECT_EQ(folder.read("Mond/hilfe.txt"), "Hilfe\r\n");
    for (const char* file : {"ziel.bmp", "figur.bmp", "abschuss2.bmp", "schuss.bmp", "hbild.jpg"})
        EXPECT_TRUE(fs::exists(folder / "Mond" / "bilder" / file)) << file;
    for (const char* file : {"neu.wav", "au1.wav", "au2.wav", "verloren.wav", "sieg.wav", "explosion.wav", "schussstart.wav"})
        EXPECT_TRUE(fs::exists(folder / "Mond" / "sound" / file)) << file;
    // The settings were read back from the file just written.
    EXPECT_EQ(store().settings.abschussBild, bilder + "figur.bmp");
    EXPECT_EQ(store().settings.abschuss2Transparent, "false");
}

TEST_F(EditorSave, savingAgainCopiesNothingAndTheHitSoundsTurnRoundEachTime)
{
    writeFullScenario("Mond", [&](ScenarioSettings& s) {
        s.sounds = {wav("quelle/a.wav"), wav("quelle/b.wav"), wav("quelle/c.wav")};
    });
    TEditorForm& form = openEditor();
    EXPECT_EQ(listLines(), (Lines{"c.wav", "b.wav", "a.wav"}));
    form.SpeicherButton->click();
    const std::string sound = inFolder("Mond/sound/");
    EXPECT_EQ(valuesOf("Mond.cfg", "Sounds: "), (Lines{sound + "c.wav", sound + "b.wav", sound + "a.wav"}));

    // Marked copies show whether anything is copied again.
    folder.write("Mond/bilder/ziel.bmp", "Markierung");
    folder.write("Mond/sound/a.wav", "Markierung");
    const auto entries = [&] {
        Lines names;
        for (const auto& entry : fs::recursive_directory_iterator(folder / "Mond"))
            names.push_back(entry.path().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const Lines before = entries();
    openEditor();
    EXPECT_EQ(listLines(), (Lines{"a.wav", "b.wav", "c.wav"}));
    form.SpeicherButton->click();
    EXPECT_EQ(folder.read("Mond/bilder/ziel.bmp"), "Markierung");
    EXPECT_EQ(folder.read("Mond/sound/a.wav"), "Markierung");
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(valueOf("Mond.cfg", "Ziel: "), inFolder("Mond/bilder/ziel.bmp"));
    EXPECT_EQ(valuesOf("Mond.cfg", "Sounds: "), (Lines{sound + "a.wav", sound + "b.wav", sound + "c.wav"}));
}

TEST_F(EditorSave, everyAcceptedScenarioIsAcceptedAgainAfterSavingAndTheListSurvives)
{
    const std::string au = inFolder("Standard/sound/au");
    struct Row {
        const char* what;
        Lines soundLines;
        Lines saved; // file name parts of the written "Sounds: " lines
    };
    const Row rows[] = {
        {"three sounds",
         {"Sounddateianzahl: 3", "Sounds: " + au + "1.wav", "Sounds: " + au + "2.wav", "Sounds: " + au + "3.wav"},
         {"au3.wav", "au2.wav", "au1.wav"}},
        {"count above the lines", {"Sounddateianzahl: 2", "Sounds: " + au + "1.wav"}, {"au1.wav"}},
        {"no count after the start's empty entries", {"Sounds: " + au + "1.wav", "Sounds: " + au + "2.wav"},
         {"au2.wav", "au1.wav"}},
        {"an empty line among them",
         {"Sounddateianzahl: 3", "Sounds: " + au + "1.wav", "Sounds: ", "Sounds: " + au + "2.wav"},
         {"au2.wav", "au1.wav"}},
    };
    for (const Row& row : rows) {
        windows.reset();
        boxes.notices.clear();
        boxes.errors.clear();
        writeFullScenario("Mond", [](ScenarioSettings& s) {
            s.titel = "Mondlandung";
            s.sounds.clear();
        });
        std::string text = folder.read("Mond.cfg");
        std::string lines;
        for (const std::string& line : row.soundLines)
            lines += line + "\r\n";
        text.replace(text.find("Sounddateianzahl: 0\r\n"), std::string("Sounddateianzahl: 0\r\n").size(), lines);
        folder.write("Mond.cfg", text);
        folder.write("setup.cfg", folder.read("setup.cfg") + "Speicherstand: Venus\r\n");
        const Lines list = valuesOf("setup.cfg", "Speicherstand: ");

        openEditor().SpeicherButton->click();
        windows.reset();
        start();
        EXPECT_TRUE(boxes.notices.empty()) << row.what << ": " << boxes.notices.front();
        EXPECT_TRUE(boxes.errors.empty()) << row.what << ": " << boxes.errors.front();
        EXPECT_EQ(mainForm().Label2->text(), "Mondlandung") << row.what;
        Lines saved;
        for (const std::string& path : valuesOf("Mond.cfg", "Sounds: "))
            saved.push_back(path.substr(path.rfind('/') + 1));
        EXPECT_EQ(saved, row.saved) << row.what;
        EXPECT_EQ(valueOf("Mond.cfg", "Sounddateianzahl: "), std::to_string(row.saved.size())) << row.what;
        EXPECT_EQ(valuesOf("setup.cfg", "Speicherstand: "), list) << row.what;
        EXPECT_EQ(valueOf("setup.cfg", "Spielstart: "), "Mond") << row.what;
    }
}

TEST_F(EditorSave, aScenarioTheLoaderWouldRefuseIsNotSavedAndKeepsTheOldFiles)
{
    const std::string refused = "Das Szenario wird nicht gespeichert, weil Angaben fehlen: Name des Spiels, Name des "
                                "Ziels, Spielername, Textfarbe, die Bilder von Ziel und Abschuss und mindestens ein "
                                "Sound müssen gesetzt sein.";
    const std::function<void(TEditorForm&)> emptied[] = {
        [](TEditorForm& form) { form.SpielnameEdit->clear(); },
        [](TEditorForm& form) { form.ZielnameEdit->clear(); },
        [this](TEditorForm&) { store().settings.spielername.clear(); },
    };
    for (const auto& empty : emptied) {
        windows.reset();
        boxes.errors.clear();
        writeFullScenario("Mond");
        const std::string scenario = folder.read("Mond.cfg");
        const std::string setup = folder.read("setup.cfg");
        TEditorForm& form = openEditor();
        // A new help text and picture would make the scenario's folder.
        form.Memo1->setPlainText(QStringLiteral("Neue Hilfe"));
        boxes.fileAnswers = {picture("woanders/figur.bmp", 30, 20)};
        form.AbschussButton->click();
        empty(form);
        const ScenarioSettings settings = store().settings;
        click(form.SpeicherButton);
        EXPECT_EQ(boxes.errors, Lines{refused});
        EXPECT_EQ(folder.read("Mond.cfg"), scenario);
        EXPECT_EQ(folder.read("setup.cfg"), setup);
        EXPECT_FALSE(fs::exists(folder / "Mond"));
        EXPECT_EQ(store().settings, settings);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.ListBox1->count(), 10);
        // The menu screen still shows the title that the file holds.
        form.AbbrechenButton4->click();
        EXPECT_EQ(mainForm().Label2->text(), "Alien");
    }
}

TEST_F(EditorSave, aSaveStoppedByAFileSizeLimitAtAnyOfItsWritesLeavesEveryFileAsItWas)
{
    // Saved once, the scenario's media lie in its folder: the next save copies only what is new.
    writeFullScenario("Mond");
    openEditor().SpeicherButton->click();
    const std::string figur = picture("woanders/figur.bmp", 5, 5);
    const std::string neu = wav("woanders/neu.wav", 20);
    const std::uintmax_t pictureSize = fs::file_size(figur), soundSize = fs::file_size(neu);
    const std::string help(soundSize + 1000, 'H');
    const std::uintmax_t helpSize = help.size() + 2, scenarioMost = helpSize + 6000;
    // The save writes the picture, the sound, the help text, the scenario file and setup.cfg,
    // each larger than the one before: a limit of one's size stops the save at the next.
    std::string setup = "Speicherstände\r\nSpielstart: Mond\r\nSpeicherstand: Mond\r\nSpeicherstand: Standard\r\n";
    for (int i = 0; setup.size() < scenarioMost + 100; ++i)
        setup += "Speicherstand: Szenario " + std::to_string(i) + "\r\n";
    folder.write("setup.cfg", setup);
    windows.reset();
    TEditorForm& form = openEditor();
    boxes.fileAnswers = {figur, neu};
    form.AbschussButton->click();
    form.Durchsuchen1->click();
    form.Hinzu->click();
    form.Memo1->setPlainText(QString::fromStdString(help));
    form.SpielnameEdit->setText(QString(int(helpSize) + 1000, QLatin1Char('T')));
    const auto before = folder.snapshot();
    const ScenarioSettings settings = store().settings;
    for (const std::uintmax_t limit : {std::uintmax_t(0), pictureSize, soundSize, helpSize, scenarioMost}) {
        boxes.errors.clear();
        {
            const FileSizeLimit stopping(limit);
            click(form.SpeicherButton);
        }
        EXPECT_EQ(boxes.errors, Lines{"Die Datei wird größer, als es hier erlaubt ist (E/A-Fehler 27)."}) << limit;
        EXPECT_EQ(folder.snapshot(), before) << limit;
        EXPECT_EQ(store().settings, settings) << limit;
    }
    click(form.SpeicherButton);
    EXPECT_EQ(boxes.errors, Lines{"Die Datei wird größer, als es hier erlaubt ist (E/A-Fehler 27)."}) << "no further box";
    EXPECT_LE(fs::file_size(folder / "Mond.cfg"), scenarioMost);
    EXPECT_GT(fs::file_size(folder / "setup.cfg"), scenarioMost);
    EXPECT_EQ(folder.read("Mond/hilfe.txt"), help + "\r\n");
    EXPECT_EQ(folder.read("Mond/bilder/figur.bmp").size(), pictureSize);
    EXPECT_EQ(folder.read("Mond/sound/neu.wav").size(), soundSize);
}

TEST_F(EditorSave, differentFilesOfTheSameNameKeepTheirOwnCopies)
{
    writeFullScenario("Mond", [](ScenarioSettings& s) { s.sounds = {s.sounds[0]}; });
    const std::string figur = picture("eins/bild.bmp", 30, 20);
    const std::string ziel = picture("zwei/bild.bmp", 60, 40);
    const std::string knall1 = wav("eins/knall.wav", 100);
    const std::string knall2 = wav("zwei/knall.wav", 200);
    boxes.fileAnswers = {figur, ziel, knall1, knall1, knall2};
    TEditorForm& form = openEditor();
    form.AbschussButton->click();
    form.ZielButton->click();
    for (int sound = 0; sound < 3; ++sound) {
        form.Durchsuchen1->click();
        form.Hinzu->click();
    }
    form.SpeicherButton->click();
    const std::string bilder = inFolder("Mond/bilder/");
    const std::string sound = inFolder("Mond/sound/");
    EXPECT_EQ(valueOf("Mond.cfg", "Abschuss: "), bilder + "bild.bmp");
    EXPECT_EQ(valueOf("Mond.cfg", "Ziel: "), bilder + "bild_2.bmp");
    EXPECT_EQ(folder.read("Mond/bilder/bild.bmp"), folder.read("eins/bild.bmp"));
    EXPECT_EQ(folder.read("Mond/bilder/bild_2.bmp"), folder.read("zwei/bild.bmp"));
    // The same file added twice shares its copy.
    EXPECT_EQ(valuesOf("Mond.cfg", "Sounds: "),
              (Lines{sound + "knall.wav", sound + "knall_2.wav", sound + "knall_2.wav", sound + "au1.wav"}));
    EXPECT_EQ(folder.read("Mond/sound/knall.wav"), folder.read("zwei/knall.wav"));
    EXPECT_EQ(folder.read("Mond/sound/knall_2.wav"), folder.read("eins/knall.wav"));

    // A new figure of that name does not replace the target's copy either; saving again keeps all.
    openEditor();
    boxes.fileAnswers = {picture("drei/bild_2.bmp", 10, 10)};
    form.AbschussButton->click();
    form.SpeicherButton->click();
    EXPECT_EQ(valueOf("Mond.cfg", "Ziel: "), bilder + "bild_2.bmp");
    EXPECT_EQ(folder.read("Mond/bilder/bild_2.bmp"), folder.read("zwei/bild.bmp"));
    EXPECT_EQ(valueOf("Mond.cfg", "Abschuss: "), bilder + "bild_2_2.bmp");
    openEditor();
    form.SpeicherButton->click();
    EXPECT_EQ(valueOf("Mond.cfg", "Abschuss: "), bilder + "bild_2_2.bmp");
    EXPECT_EQ(valueOf("Mond.cfg", "Ziel: "), bilder + "bild_2.bmp");
}

TEST_F(EditorSave, aBackgroundSwitchedOnWithoutAPathIsSwitchedOffAndEmptySoundsStayEmpty)
{
    writeFullScenario("Mond", [](ScenarioSettings& s) { s.verlorensound.clear(); });
    TEditorForm& form = openEditor();
    form.hbildCheckBox1->setChecked(false);
    form.hbildCheckBox1->setChecked(true);
    EXPECT_TRUE(form.hbildEdit->text().isEmpty());
    form.SpeicherButton->click();
    EXPECT_FALSE(form.hbildCheckBox1->isChecked());
    EXPECT_EQ(valuesOf("Mond.cfg", "Hintergrundbild: "), Lines{});
    EXPECT_EQ(valueOf("Mond.cfg", "Hintergrundbild aktiviert: "), "false");
    EXPECT_EQ(store().settings.hintergrundbild, "");
    EXPECT_EQ(valuesOf("Mond.cfg", "Verlorensound: "), Lines{""});
    EXPECT_EQ(valueOf("Mond.cfg", "Siegsound: "), inFolder("Mond/sound/sieg.wav"));
}

TEST_F(EditorSave, savesThroughTheHiddenEditorAsTheOtherWindowsDo)
{
    writeFullScenario("Mond");
    start();
    TEditorForm& form = editor();
    store().settings.spielername = "Anna";
    form.start();
    form.speichern(store().setup.spielstart);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(mainForm().isVisible());
    EXPECT_EQ(valueOf("Mond.cfg", "Spielername: "), "Anna");
    EXPECT_EQ(valueOf("Mond.cfg", "Abschuss: "), inFolder("Mond/bilder/abschuss.bmp"));
    EXPECT_TRUE(fs::exists(folder / "Mond" / "hilfe.txt"));
}

TEST_F(EditorSave, anAbandonedPictureNeverSlipsIntoALaterSave)
{
    writeFullScenario("Mond");
    const std::string figur = picture("woanders/figur.bmp", 30, 20);
    TEditorForm& form = openEditor();
    const auto chooseFigure = [&] {
        boxes.fileAnswers = {figur};
        form.AbschussButton->click();
        ASSERT_EQ(form.Label12->text(), "Bildgröße: 30*20 Pixel");
    };
    // A save as the game's end makes it, but without the refill: only the leaving may clear.
    const auto savedFigure = [&] {
        form.speichern(store().setup.spielstart);
        return valueOf("Mond.cfg", "Abschuss: ");
    };
    const std::string standardFigure = inFolder("Mond/bilder/abschuss.bmp");

    chooseFigure();
    form.AbbrechenButton4->click();
    EXPECT_EQ(savedFigure(), standardFigure);

    openEditor();
    chooseFigure();
    form.close();
    EXPECT_EQ(savedFigure(), standardFigure);

    // Applied once by a save, then the settings change: the old choice does not come back.
    openEditor();
    chooseFigure();
    form.SpeicherButton->click();
    EXPECT_EQ(valueOf("Mond.cfg", "Abschuss: "), inFolder("Mond/bilder/figur.bmp"));
    store().settings.abschussBild = inFolder("Standard/bilder/abschuss.bmp");
    form.speichern(store().setup.spielstart);
    EXPECT_EQ(valueOf("Mond.cfg", "Abschuss: "), standardFigure);
    // Cancelling the dialog now finds nothing pending.
    openEditor();
    form.AbschussButton->click();
    EXPECT_EQ(boxes.notices.back(), "Sie haben keine neue Datei ausgewählt.");
}

TEST_F(EditorSave, standardResetAnsweredNoChangesNothingAndYesWritesTheStandardValues)
{
    writeFullScenario("Mond", [](ScenarioSettings& s) {
        s.titel = "Mondlandung";
        s.spielername = "Anna";
        s.schwierigkeitsgrad = 4;
        s.sounds = {s.sounds[0]};
        s.zielTransparent = "false";
        s.hintergrundbildAktiviert = "false";
        s.highscore[0] = T_Highscore{500, "Anna", 4};
    });
    TEditorForm& form = openEditor();
    const std::string before = folder.read("Mond.cfg");
    const ScenarioSettings settingsBefore = store().settings;

    boxes.warningAnswers = {false};
    form.Button4->click();
    EXPECT_EQ(boxes.warnings, Lines{"Wollen Sie alles auf den Standardwert zurücksetzen?"});
    EXPECT_EQ(folder.read("Mond.cfg"), before);
    EXPECT_EQ(store().settings, settingsBefore);
    EXPECT_EQ(form.SpielnameEdit->text(), "Mondlandung");

    boxes.warningAnswers = {true};
    form.Button4->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(valueOf("Mond.cfg", "Titel: "), "Alien");
    EXPECT_EQ(valueOf("Mond.cfg", "Zielort: "), "Erde");
    EXPECT_EQ(valueOf("Mond.cfg", "Spielername: "), "Spieler");
    EXPECT_EQ(valueOf("Mond.cfg", "Schwierigkeitsgrad: "), "1");
    EXPECT_EQ(valueOf("Mond.cfg", "Highscore: "), highscoreKodieren(standardHighscore()));
    EXPECT_EQ(valuesOf("Mond.cfg", "Sounds: ").size(), 10u);
    const Lines events = {valueOf("Mond.cfg", "Verlorensound: "), valueOf("Mond.cfg", "Siegsound: "),
                          valueOf("Mond.cfg", "Explosionssound: "), valueOf("Mond.cfg", "Schussstartsound: ")};
    EXPECT_EQ(std::set<std::string>(events.begin(), events.end()).size(), 4u);
    for (const std::string& line : linesOf("Mond.cfg"))
        EXPECT_FALSE(line.size() >= 5 && line.substr(line.size() - 5) == "false") << line;
    EXPECT_EQ(valueOf("Mond.cfg", "Hintergrundbild: "), inFolder("Standard/bilder/hbild.jpg"));
    // Nothing was copied and no help text written; the editor shows the standard values.
    EXPECT_FALSE(fs::exists(folder / "Mond"));
    EXPECT_EQ(form.SpielnameEdit->text(), "Alien");
    EXPECT_TRUE(form.zieltranspCheckBox->isChecked());
    EXPECT_EQ(form.ListBox1->count(), 10);
    EXPECT_EQ(form.Label18->text(), "Mond");
    EXPECT_EQ(store().setup.spielstart, "Mond");
}

TEST_F(EditorSave, filesThatAreNoPictureOrSoundOfTheirKindAreRefusedInOneBoxAndKeepTheirPaths)
{
    // What a stranger's scenario may name: private files, FIFOs, a sound as picture and back.
    const auto privateFile = [&](const std::string& name, const std::string& text, int mode) {
        folder.write(name, text);
        fs::permissions(folder / name, fs::perms(mode));
        return inFolder(name);
    };
    const auto fifo = [&](const std::string& name) {
        fixtures::makeFifo(folder / name);
        return inFolder(name);
    };
    const std::pair<std::string, std::string> refused[] = {
        {"Ziel: ", privateFile("fremd/id_ed25519", "-----BEGIN OPENSSH PRIVATE KEY-----\n", 0600)},
        {"Abschuss2: ", privateFile("fremd/shadow.bmp", "root:$6$salz$geheim:19000:0:99999:7:::\n", 0640)},
        {"Schuss: ", fifo("fremd/warten.jpg")},
        {"Hintergrundbild: ", wav("fremd/klang.bmp")},
        {"Sounds: ", privateFile("fremd/geheim.wav", "Passwort: hunter2\n", 0600)},
        {"Siegsound: ", picture("fremd/bild.wav", 20, 20)},
        {"Verlorensound: ", fifo("fremd/warten.wav")},
    };
    const std::string accepted = picture("fremd/privat.bmp", 30, 20);
    fs::permissions(accepted, fs::perms(0640));
    writeFullScenario("Mond", [&](ScenarioSettings& s) {
        s.abschussBild = accepted;
        s.zielBild = refused[0].second;
        s.abschuss2Bild = refused[1].second;
        s.schussBild = refused[2].second;
        s.hintergrundbild = refused[3].second;
        s.sounds = {refused[4].second};
        s.siegsound = refused[5].second;
        s.verlorensound = refused[6].second;
    });
    TEditorForm& form = openEditor();
    EXPECT_EQ(boxes.errors.size(), 1u);
    form.SpeicherButton->click();

    ASSERT_EQ(boxes.errors.size(), 2u);
    const std::string& box = boxes.errors[1];
    EXPECT_EQ(std::count(box.begin(), box.end(), '\n'), long(std::size(refused)) - 1) << box;
    for (const auto& [key, path] : refused) {
        EXPECT_NE(box.find(path), std::string::npos) << path;
        EXPECT_EQ(valueOf("Mond.cfg", key), path);
        const std::string name = fs::path(path).filename().string();
        EXPECT_FALSE(fs::exists(folder / "Mond/bilder" / name) || fs::exists(folder / "Mond/sound" / name)) << name;
    }
    const fs::path copy = folder / "Mond/bilder/privat.bmp";
    EXPECT_EQ(valueOf("Mond.cfg", "Abschuss: "), copy.string());
    EXPECT_EQ(fs::status(copy).permissions() & ~fs::perms(0640), fs::perms::none);
}

} // namespace
