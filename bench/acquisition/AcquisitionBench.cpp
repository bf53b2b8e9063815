// bench_acquisition: one whole acquisition (the section-line pick through the normalised point
// list) for a long section line across a contour drawing, with the drawing's load timed apart.
//
//   bench_acquisition DRAWING.dxf [--vertices N] [--seed S] [--seg-min M] [--seg-max M]
//                     [--runs R] [--write-section OUT.csv] [--layer DGX]
//
// The section line has N vertices (default 100): the first uniform in the drawing's extents,
// each next one a step of uniform length in [seg-min, seg-max] (default 200..3000) in a uniform
// direction, reflected back into the extents, rounded to the millimetre (the peers'
// gen_sections.py does the same with Python's generator; this one uses std::mt19937_64, so the
// lines differ). It is drawn into the
// drawing as a lightweight polyline and picked through the editor's script input, as the user
// picks it. --write-section writes it as section_id,x,y for the peers (section_geos).
//
// Prints the load time, then one line per run: the acquisition's wall time, and within it the
// extents update that ends the intersection pass (timed again on its own), the vertex, crossing
// and record counts, and the count and sum of stations of the crossings on the contour layer
// (default DGX), which section_geos prints as crossings and sum_station for the same line. The
// first run is cold: long contours build their piece indexes then.
#include "host/core/ap/Application.h"
#include "host/core/dxf/DxfReader.h"
#include "host/core/ed/ScriptSource.h"
#include "platform/codepage/Unicode.h"
#include "plugin/frame/DocData.h"
#include "plugin/frame/DocumentLock.h"
#include "plugin/section/GetData.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Options {
    std::string drawing;
    int vertices = 100;
    unsigned seed = 1;
    double segMin = 200;
    double segMax = 3000;
    int runs = 3;
    std::string writeSection;
    std::u16string layer = u"DGX";
};

bool parseOptions(int argc, char** argv, Options& options) {
    if (argc < 2 || (argc - 2) % 2 != 0) {
        return false;
    }
    options.drawing = argv[1];
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const char* value = argv[i + 1];
        if (flag == "--vertices") {
            options.vertices = std::atoi(value);
        } else if (flag == "--seed") {
            options.seed = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        } else if (flag == "--seg-min") {
            options.segMin = std::strtod(value, nullptr);
        } else if (flag == "--seg-max") {
            options.segMax = std::strtod(value, nullptr);
        } else if (flag == "--runs") {
            options.runs = std::atoi(value);
        } else if (flag == "--write-section") {
            options.writeSection = value;
        } else if (flag == "--layer") {
            options.layer = platform::utf8ToUtf16(value).text;
        } else {
            return false;
        }
    }
    return options.vertices >= 2 && options.runs >= 1 && options.segMin <= options.segMax;
}

double reflect(double v, double lo, double hi) {
    const double w = hi - lo;
    const double t = std::fmod(std::fmod(v - lo, 2 * w) + 2 * w, 2 * w);
    return lo + (t <= w ? t : 2 * w - t);
}

std::vector<AcGePoint2d> sectionLine(const Options& options, const AcGePoint3d& lo,
                                     const AcGePoint3d& hi) {
    std::mt19937_64 random(options.seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto between = [&](double a, double b) {
        return a + (b - a) * unit(random);
    };
    // Millimetres, so that the line written for the peers is the line drawn.
    const auto millimetre = [](double v) {
        return std::round(v * 1000) / 1000;
    };
    std::vector<AcGePoint2d> points{{between(lo.x, hi.x), between(lo.y, hi.y)}};
    AcGePoint2d at = points.back();
    while (points.size() < static_cast<std::size_t>(options.vertices)) {
        const double angle = between(0, 2 * std::numbers::pi);
        const double step = between(options.segMin, options.segMax);
        at = {reflect(at.x + step * std::cos(angle), lo.x, hi.x),
              reflect(at.y + step * std::sin(angle), lo.y, hi.y)};
        points.push_back(at);
    }
    for (AcGePoint2d& p : points) {
        p = {millimetre(p.x), millimetre(p.y)};
    }
    return points;
}

// The line into model space, on its own layer, under a write lock.
bool drawSectionLine(AcDbDatabase& database, const std::vector<AcGePoint2d>& points) {
    const DocumentLock lock;
    auto* line = new AcDbPolyline(static_cast<unsigned int>(points.size()));
    for (unsigned int i = 0; i < points.size(); ++i) {
        line->addVertexAt(i, points[i]);
    }
    AcDbBlockTableRecord* model = nullptr;
    if (acdbOpenObject(model, database.modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
        delete line;
        return false;
    }
    const bool appended = model->appendAcDbEntity(line) == Acad::eOk;
    if (appended) {
        line->close();
    } else {
        delete line;
    }
    model->close();
    return appended;
}

void zoomTo(const AcGePoint2d& center, double size) {
    AcDbViewTableRecord view;
    view.setCenterPoint(center);
    view.setWidth(size);
    view.setHeight(size);
    acedSetCurrentView(&view, nullptr);
}

void writeSection(const std::string& path, const std::vector<AcGePoint2d>& points) {
    std::ofstream out(path);
    out << "section_id,x,y\n";
    char line[96];
    for (const AcGePoint2d& p : points) {
        std::snprintf(line, sizeof line, "0,%.3f,%.3f\n", p.x, p.y);
        out << line;
    }
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: bench_acquisition DRAWING.dxf [--vertices N] [--seed S] "
                             "[--seg-min M] [--seg-max M] [--runs R] [--write-section OUT.csv]\n");
        return 2;
    }
    ap::Application host{ap::HostIdentity{}};
    host.documents().addReactor(&g_DocData);

    const Clock::time_point loadStart = Clock::now();
    dxf::ReadResult read = dxf::readDxfFile(options.drawing);
    if (!read.ok()) {
        std::fprintf(stderr, "%s: %s\n", options.drawing.c_str(),
                     read.error ? platform::utf16ToUtf8(read.error->message).text.c_str() : "");
        return 1;
    }
    AcDbDatabase& database = *read.database;
    database.updateExt(true);
    const AcGePoint3d lo = database.extmin();
    const AcGePoint3d hi = database.extmax();
    host.documents().addDocument(std::move(read.database),
                                 platform::utf8ToUtf16(options.drawing).text);
    const double loadSeconds = secondsSince(loadStart);
    std::printf("drawing %s: load %.3f s (read, extents, document)\n", options.drawing.c_str(),
                loadSeconds);

    const std::vector<AcGePoint2d> points = sectionLine(options, lo, hi);
    if (!options.writeSection.empty()) {
        writeSection(options.writeSection, points);
    }
    if (!drawSectionLine(database, points)) {
        std::fprintf(stderr, "the section line cannot be drawn\n");
        return 1;
    }
    const AcGePoint2d pick((points[0].x + points[1].x) / 2, (points[0].y + points[1].y) / 2);
    char answer[96];
    std::snprintf(answer, sizeof answer, "%.17g,%.17g\n", pick.x, pick.y);

    CGetData engine;
    for (int run = 0; run < options.runs; ++run) {
        zoomTo(pick, 10);
        ed::ScriptSource script(platform::utf8ToUtf16(answer).text);
        host.editor().setInputSource(&script);
        const Clock::time_point start = Clock::now();
        engine.GetSectionLine();
        const double seconds = secondsSince(start);
        host.editor().setInputSource(nullptr);

        const Clock::time_point extentsStart = Clock::now();
        database.updateExt(true);
        const double extentsSeconds = secondsSince(extentsStart);

        const CDocData& data = docData();
        std::size_t crossings = 0;
        std::size_t onLayer = 0;
        double stations = 0.0;
        for (const CDataStruct& record : data.vecData) {
            crossings += record.nType == kContour ? 1 : 0;
            if (record.nType == kContour && record.strLayer == options.layer) {
                ++onLayer;
                stations += record.dDist;
            }
        }
        std::printf("run %d (%s): acquisition %.4f s, of it extents update %.4f s; %zu vertices, "
                    "%zu crossings, %zu records, %zu layers; on %s %zu crossings, sum_station "
                    "%.3f\n",
                    run + 1, run == 0 ? "cold" : "warm", seconds, extentsSeconds,
                    data.vecPnt.size(), crossings, data.vecData.size(), data.vecLayer.size(),
                    platform::utf16ToUtf8(options.layer).text.c_str(), onLayer, stations);
    }
    return 0;
}
