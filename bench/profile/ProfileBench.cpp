// bench_profile: GenerateProfile for the points of one long section acquisition across a
// contour drawing, with the drawing's load and the acquisition done once beforehand.
//
//   bench_profile DRAWING.dxf SECTION.csv [--runs R] [--dump OUT.csv]
//
// SECTION.csv is the section line that bench_acquisition writes (--write-section: section_id,x,y),
// so that both benchmarks work on the same line. The line is drawn into the drawing, picked
// through the editor's script input and acquired (CGetData::GetSectionLine); the drawing
// settings are those of the drawing tab with every base row on (horizontal scale 1:500, tick
// intervals 100 m and 5 m, the frame range computed). Each run draws the profile and places it
// by the drag; its entities are erased again, untimed, before the next run. --dump writes the
// entities of the last run (one per line) for the ezdxf peer (ezdxf_profile.py).
//
// Prints the load and acquisition times, then one line per run: the wall time of
// GenerateProfile, the entities it made and the time per entity.
#include "host/core/ap/Application.h"
#include "host/core/dxf/DxfReader.h"
#include "host/core/ed/ScriptSource.h"
#include "platform/codepage/Unicode.h"
#include "plugin/frame/DocData.h"
#include "plugin/frame/DocumentLock.h"
#include "plugin/profile/DrawProfile.h"
#include "plugin/profile/DrawingRules.h"
#include "plugin/section/GetData.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Options {
    std::string drawing;
    std::string section;
    int runs = 5;
    std::string dump;
};

bool parseOptions(int argc, char** argv, Options& options) {
    if (argc < 3 || (argc - 3) % 2 != 0) {
        return false;
    }
    options.drawing = argv[1];
    options.section = argv[2];
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--runs") {
            options.runs = std::atoi(argv[i + 1]);
        } else if (flag == "--dump") {
            options.dump = argv[i + 1];
        } else {
            return false;
        }
    }
    return options.runs >= 1;
}

// The vertices of section_id,x,y lines (the header skipped).
std::vector<AcGePoint2d> readSection(const std::string& path) {
    std::vector<AcGePoint2d> points;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string id;
        std::string x;
        std::string y;
        if (std::getline(fields, id, ',') && std::getline(fields, x, ',') &&
            std::getline(fields, y, ',')) {
            points.emplace_back(std::strtod(x.c_str(), nullptr), std::strtod(y.c_str(), nullptr));
        }
    }
    return points;
}

AcDbBlockTableRecord* openModelSpace(AcDbDatabase& database, AcDb::OpenMode mode) {
    AcDbBlockTableRecord* model = nullptr;
    acdbOpenObject(model, database.modelSpaceId(), mode);
    return model;
}

bool drawSectionLine(AcDbDatabase& database, const std::vector<AcGePoint2d>& points) {
    const DocumentLock lock;
    auto* line = new AcDbPolyline(static_cast<unsigned int>(points.size()));
    for (unsigned int i = 0; i < points.size(); ++i) {
        line->addVertexAt(i, points[i]);
    }
    AcDbBlockTableRecord* model = openModelSpace(database, AcDb::kForWrite);
    const bool appended = model != nullptr && model->appendAcDbEntity(line) == Acad::eOk;
    if (appended) {
        line->close();
    } else {
        delete line;
    }
    if (model != nullptr) {
        model->close();
    }
    return appended;
}

std::size_t entityCount(AcDbDatabase& database) {
    AcDbBlockTableRecord* model = openModelSpace(database, AcDb::kForRead);
    const std::size_t count = model != nullptr ? model->entityIds().size() : 0;
    if (model != nullptr) {
        model->close();
    }
    return count;
}

std::vector<AcDbObjectId> entitiesFrom(AcDbDatabase& database, std::size_t first) {
    AcDbBlockTableRecord* model = openModelSpace(database, AcDb::kForRead);
    std::vector<AcDbObjectId> ids;
    if (model != nullptr) {
        ids.assign(model->entityIds().begin() + static_cast<std::ptrdiff_t>(first),
                   model->entityIds().end());
        model->close();
    }
    return ids;
}

void eraseAll(const std::vector<AcDbObjectId>& ids) {
    const DocumentLock lock;
    for (const AcDbObjectId id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenAcDbEntity(entity, id, AcDb::kForWrite) == Acad::eOk) {
            entity->erase();
            entity->close();
        }
    }
}

// One line per entity: "P;width;x;y;x;y..." "S;x;y;..." "T;height;h;v;x;y;text".
void dumpEntities(const std::string& path, const std::vector<AcDbObjectId>& ids) {
    std::ofstream out(path);
    out.precision(17);
    for (const AcDbObjectId id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk) {
            continue;
        }
        if (const AcDbPolyline* polyline = AcDbPolyline::cast(entity)) {
            double start = 0.0;
            double end = 0.0;
            polyline->getWidthsAt(0, start, end);
            out << "P;" << start;
            for (unsigned int i = 0; i < polyline->numVerts(); ++i) {
                AcGePoint2d p;
                polyline->getPointAt(i, p);
                out << ';' << p.x << ';' << p.y;
            }
        } else if (const AcDbSpline* spline = AcDbSpline::cast(entity)) {
            out << 'S';
            for (const AcGePoint3d& p : spline->fitPoints()) {
                out << ';' << p.x << ';' << p.y;
            }
        } else if (const AcDbText* text = AcDbText::cast(entity)) {
            const AcGePoint3d at = text->alignmentPoint();
            out << "T;" << text->height() << ';' << static_cast<int>(text->horizontalMode()) << ';'
                << static_cast<int>(text->verticalMode()) << ';' << at.x << ';' << at.y << ';'
                << platform::utf16ToUtf8(text->textString()).text;
        }
        out << '\n';
        entity->close();
    }
}

void useDrawingTabSettings(CDocData& data) {
    data.XYScale = 1000;
    data.XScale = 500;
    data.YScale = 500;
    data.txtX = 100;
    data.txtY = 5;
    data.bXScale = 1;
    data.bDistAndHigh = 1;
    data.bDirection = 1;
    data.bFrameRange = 0;
    LoadDrawingRanges(data);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: bench_profile DRAWING.dxf SECTION.csv [--runs R] [--dump OUT.csv]\n");
        return 2;
    }
    const std::vector<AcGePoint2d> points = readSection(options.section);
    if (points.size() < 2) {
        std::fprintf(stderr, "%s: fewer than two vertices\n", options.section.c_str());
        return 1;
    }
    ap::Application host{ap::HostIdentity{}};
    host.documents().addReactor(&g_DocData);

    const Clock::time_point loadStart = Clock::now();
    dxf::ReadResult read = dxf::readDxfFile(options.drawing);
    if (!read.ok()) {
        std::fprintf(stderr, "%s: cannot be read\n", options.drawing.c_str());
        return 1;
    }
    AcDbDatabase& database = *read.database;
    host.documents().addDocument(std::move(read.database),
                                 platform::utf8ToUtf16(options.drawing).text);
    const double loadSeconds = secondsSince(loadStart);
    if (!drawSectionLine(database, points)) {
        std::fprintf(stderr, "the section line cannot be drawn\n");
        return 1;
    }

    // The pick: the middle of the first segment, in a small view around it.
    const AcGePoint2d pick((points[0].x + points[1].x) / 2, (points[0].y + points[1].y) / 2);
    AcDbViewTableRecord view;
    view.setCenterPoint(pick);
    view.setWidth(10);
    view.setHeight(10);
    acedSetCurrentView(&view, nullptr);
    std::ostringstream answer;
    answer.precision(17);
    answer << pick.x << ',' << pick.y << '\n';
    ed::ScriptSource pickScript(platform::utf8ToUtf16(answer.str()).text);
    host.editor().setInputSource(&pickScript);
    const Clock::time_point acquisitionStart = Clock::now();
    CGetData().GetSectionLine();
    const double acquisitionSeconds = secondsSince(acquisitionStart);
    host.editor().setInputSource(nullptr);

    CDocData& data = docData();
    useDrawingTabSettings(data);
    std::printf("drawing %s: load %.3f s; acquisition %.3f s: %zu vertices, %zu records; frame "
                "%.0f to %.0f m\n",
                options.drawing.c_str(), loadSeconds, acquisitionSeconds, data.vecPnt.size(),
                data.vecData.size(), data.dFrameBottom, data.dFrameTop);

    for (int run = 0; run < options.runs; ++run) {
        const std::size_t before = entityCount(database);
        ed::ScriptSource dragScript(u"0,0\n");
        host.editor().setInputSource(&dragScript);
        const Clock::time_point start = Clock::now();
        CDrawProfile().GenerateProfile();
        const double seconds = secondsSince(start);
        host.editor().setInputSource(nullptr);
        const std::vector<AcDbObjectId> made = entitiesFrom(database, before);
        std::printf("run %d: GenerateProfile %.4f s, %zu entities, %.2f us per entity\n", run + 1,
                    seconds, made.size(),
                    made.empty() ? 0.0 : seconds * 1e6 / static_cast<double>(made.size()));
        if (made.empty()) {
            std::fprintf(stderr, "nothing was drawn\n");
            return 1;
        }
        if (run + 1 == options.runs && !options.dump.empty()) {
            dumpEntities(options.dump, made);
        }
        eraseAll(made);
    }
    return 0;
}
