// Saving and importing through the platform's file dialog: the round trip into another
// document, the requests and messages, the refused and unreadable files that leave the
// document as it was, and the atomic save.
#include "DataFileFixture.h"
#include "plugin/datafile/SectionDataFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

namespace {

using namespace datatest;
using platform::dialogs::FileDialogKind;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

CDataStruct point(double dist, double high, int type, std::u16string note, std::u16string layer) {
    CDataStruct p;
    p.dDist = dist;
    p.dHigh = high;
    p.nType = type;
    p.strNote = std::move(note);
    p.strLayer = std::move(layer);
    p.pt = {1756834.12345 + dist, 5917243.98765 - dist, high};
    return p;
}

// A section as an acquisition and some editing leave it.
void fillSection(CDocData& data) {
    CDataStruct start = point(0, 107.0004, kEndpoint, u"起点", u"");
    start.bMark = 1;
    CDataStruct removed = point(12.5, 108, kContour, u"a b,c", u"D G,X");
    removed.bDelete = 1;
    CDataStruct hidden = point(20.25, 109, kFiltered, u"", u"等高线");
    CDataStruct marked = point(30.1239, 110.5, kContour, u"剖面图", u"DGX");
    marked.bMark = 1;
    CDataStruct added = point(35, 111, kAdded, u"加点", u"加点层");
    CDataStruct turn = point(40, 0, kTurning, u"拐点", u"");
    CDataStruct end = point(50, 112, kEndpoint, u"终点", u"");
    end.bMark = 1;
    data.vecData = {start, removed, hidden, marked, added, turn, end};
    for (std::size_t i = 0; i < data.vecData.size(); ++i) {
        data.vecData[i].nIndex = static_cast<Adesk::Int32>(i);
    }
    data.vecLayer = {u"D G,X", u"DGX", u"等高线"};
    data.XYScale = 2000.5;
    data.XScale = 250;
    data.YScale = 125.0004;
    data.strPmName = u"1-1 剖面图";
}

TEST_F(DataFileTest, RoundTripIntoAnotherDocument) {
    fillSection(docData());
    const std::filesystem::path path = folder() / "section.txt";
    dialogs.answerFileDialog(utf16(path.string()));
    ExportSectionData();
    EXPECT_THAT(messages(), IsEmpty());
    // The exported record lost the blanks and commas of its texts, as the file did.
    EXPECT_EQ(docData().vecData[1].strNote, u"abc");
    EXPECT_EQ(docData().vecData[1].strLayer, u"DGX");
    const std::string bytes = readBytes(path);
    EXPECT_NE(bytes.find(",\xc6\xca\xc3\xe6\xcd\xbc ,"), std::string::npos) << "the note 剖面图";
    const std::vector<CDataStruct> saved = docData().vecData;

    documents.newDocument();
    CDocData& other = docData();
    other.vecPnt.resize(3);
    other.txtY = 2.5;
    const std::string untouched = snapshot(other);
    int reloads = 0;
    dialogs.answerFileDialog(utf16(path.string()));
    ImportSectionData([&reloads] { ++reloads; });
    EXPECT_THAT(messages(), IsEmpty());
    EXPECT_EQ(reloads, 1);

    EXPECT_EQ(other.XYScale, 2000.5);
    EXPECT_EQ(other.XScale, 250);
    EXPECT_EQ(other.YScale, 125);
    EXPECT_EQ(other.strPmName, u"1-1 剖面图");
    EXPECT_THAT(other.vecLayer, ElementsAre(u"DGX", u"等高线"));
    EXPECT_EQ(other.vecPnt.size(), 3u);
    EXPECT_EQ(other.txtY, 2.5);
    ASSERT_EQ(other.vecData.size(), saved.size());
    for (std::size_t i = 0; i < saved.size(); ++i) {
        SCOPED_TRACE(i);
        const CDataStruct& read = other.vecData[i];
        EXPECT_EQ(read.nIndex, saved[i].nIndex);
        EXPECT_NEAR(read.pt.x, saved[i].pt.x, 0.0005);
        EXPECT_NEAR(read.pt.y, saved[i].pt.y, 0.0005);
        EXPECT_EQ(read.pt.z, 0.0);
        EXPECT_NEAR(read.dHigh, saved[i].dHigh, 0.0005);
        EXPECT_NEAR(read.dDist, saved[i].dDist, 0.0005);
        EXPECT_EQ(read.bDelete, saved[i].bDelete);
        EXPECT_EQ(read.strNote, saved[i].strNote);
        EXPECT_EQ(read.bMark, saved[i].bMark);
        EXPECT_EQ(read.nType, saved[i].nType);
        EXPECT_EQ(read.strLayer, saved[i].strLayer);
    }
    EXPECT_EQ(other.vecData[0].dHigh, 107.0);
    EXPECT_EQ(other.vecData[3].dDist, 30.124);
    EXPECT_EQ(other.vecData[2].nType, kFiltered); // hidden stays hidden
    EXPECT_NE(snapshot(other), untouched);
}

TEST_F(DataFileTest, DialogRequests) {
    dialogs.answerFileDialog(std::nullopt);
    dialogs.answerFileDialog(std::nullopt);
    fillSection(docData());
    const std::string before = snapshot(docData());
    ExportSectionData();
    ImportSectionData();
    EXPECT_EQ(snapshot(docData()), before);
    EXPECT_THAT(messages(), IsEmpty());
    ASSERT_EQ(dialogs.fileRequests().size(), 2u);
    for (const platform::dialogs::FileDialogRequest& request : dialogs.fileRequests()) {
        EXPECT_EQ(request.filter, u"Data File(*.txt)|*.txt||");
        EXPECT_EQ(request.initialName, u"*.txt");
        EXPECT_EQ(request.defaultExtension, u"*.txt");
        EXPECT_TRUE(request.hideReadOnly);
    }
    EXPECT_EQ(dialogs.fileRequests()[0].kind, FileDialogKind::Save);
    EXPECT_TRUE(dialogs.fileRequests()[0].overwritePrompt);
    EXPECT_EQ(dialogs.fileRequests()[1].kind, FileDialogKind::Open);
    EXPECT_FALSE(dialogs.fileRequests()[1].overwritePrompt);
}

TEST_F(DataFileTest, AFileOfAnotherFormatLeavesTheDocumentAsItWas) {
    fillSection(docData());
    const std::string before = snapshot(docData());
    const std::filesystem::path path = folder() / "other.txt";
    const std::vector<std::string> files = {
        "kzp3.0\r\n1000,500,500,T,\r\n0\r\n",
        // the points are read only after the settings line: a bad last point must not leave
        // the scales or the title changed
        "KZP3.0\r\n1,2,3,New,\r\n2\r\n0,1,2,3,4,0,n ,1,0,L ,\r\n1,1,2,3,4,0,n ,1,0\r\n",
        "KZP3.0\r\n1,2,3,New,\r\n3\r\n0,1,2,3,4,0,n ,1,0,L ,\r\n",
    };
    for (const std::string& bytes : files) {
        writeBytes(path, bytes);
        dialogs.answerFileDialog(utf16(path.string()));
        int reloads = 0;
        ImportSectionData([&reloads] { ++reloads; });
        EXPECT_EQ(reloads, 0);
        EXPECT_EQ(snapshot(docData()), before) << bytes;
    }
    EXPECT_THAT(messages(), ElementsAre("非本软件数据格式文件\n第 1 行有误",
                                        "非本软件数据格式文件\n第 5 行有误",
                                        "非本软件数据格式文件\n第 5 行有误"));
}

TEST_F(DataFileTest, ASettingsLineReadInPartChangesWhatItGaveAndTheTitle) {
    fillSection(docData());
    const std::filesystem::path path = folder() / "partly.txt";
    // The second scale does not parse: the first is the file's, the second and third stay the
    // document's, and the title, which the line did not reach, becomes empty.
    writeBytes(path, "KZP3.0\r\n750.000,x,500.000,New,\r\n1\r\n0,1,2,3,4,0,n ,1,0,L ,\r\n");
    dialogs.answerFileDialog(utf16(path.string()));
    int reloads = 0;
    ImportSectionData([&reloads] { ++reloads; });
    EXPECT_THAT(messages(), IsEmpty());
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(docData().XYScale, 750);
    EXPECT_EQ(docData().XScale, 250);
    EXPECT_EQ(docData().YScale, 125.0004);
    EXPECT_EQ(docData().strPmName, u"");
    ASSERT_EQ(docData().vecData.size(), 1u);
    EXPECT_EQ(docData().vecData[0].strLayer, u"L");
}

TEST_F(DataFileTest, AnUnreadableFileLeavesTheDocumentAsItWas) {
    fillSection(docData());
    const std::string before = snapshot(docData());
    dialogs.answerFileDialog(utf16((folder() / "missing.txt").string()));
    dialogs.answerFileDialog(utf16(folder().string())); // a folder, not a file
    // A FIFO without a writer: refused at once, not waited on.
    ASSERT_EQ(::mkfifo((folder() / "fifo.txt").c_str(), 0644), 0);
    dialogs.answerFileDialog(utf16((folder() / "fifo.txt").string()));
    ImportSectionData();
    ImportSectionData();
    ImportSectionData();
    EXPECT_EQ(snapshot(docData()), before);
    EXPECT_THAT(messages(), ElementsAre("文件导入失败", "文件导入失败", "文件导入失败"));
}

// Files in the folder, by name.
std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Limits the size of files this process writes for its lifetime: a write beyond it fails
// (EFBIG) instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(DataFileTest, AFailedSaveLeavesTheExistingFileAsItWas) {
    fillSection(docData());
    const std::string before = snapshot(docData());
    const std::filesystem::path path = folder() / "section.txt";
    writeBytes(path, "the old content");
    {
        // The new content is far longer than the limit: the write into the temporary file fails.
        const FileSizeLimit limit(64);
        dialogs.answerFileDialog(utf16(path.string()));
        ExportSectionData();
    }
    EXPECT_EQ(readBytes(path), "the old content");
    EXPECT_THAT(namesIn(folder()), ElementsAre("section.txt")); // no temporary file left
    EXPECT_EQ(snapshot(docData()), before); // the texts keep their blanks: nothing was saved

    // A folder that cannot exist (its parent is a file).
    dialogs.answerFileDialog(utf16((path / "inner.txt").string()));
    ExportSectionData();
    // The system's message, and under it the cause.
    EXPECT_THAT(messages(),
                ElementsAre(AllOf(StartsWith("保存文件失败\n"), HasSubstr("File too large")),
                            AllOf(StartsWith("保存文件失败\n"), HasSubstr("Not a directory"))));
}

TEST_F(DataFileTest, ASaveReplacesTheFileAndKeepsItsPermissions) {
    fillSection(docData());
    const std::filesystem::path path = folder() / "section.txt";
    writeBytes(path, "the old content");
    ::chmod(path.c_str(), 0640);
    dialogs.answerFileDialog(utf16(path.string()));
    ExportSectionData();
    EXPECT_TRUE(readBytes(path).starts_with("KZP3.0\r\n"));
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);

    const std::filesystem::path fresh = folder() / "new.txt";
    dialogs.answerFileDialog(utf16(fresh.string()));
    ExportSectionData();
    ASSERT_EQ(::stat(fresh.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
    EXPECT_THAT(messages(), IsEmpty());
}

} // namespace
