// Test fixture: a minimal reader of DXF group pairs, enough for curves of real files.
#include "DxfSnippet.h"

#include <fstream>
#include <sstream>

namespace getest {

namespace {

// Turns DXF text into entities and those into ge curves. parseEntities reads lines in pairs, a
// numeric code and then its value; outside a polyline's vertex list, a code 0 naming an entity
// opens a new one, and later pairs are appended to the last. The converters then walk the groups
// in file order, because codes repeat and only their position tells which vertex a coordinate
// belongs to. Values stay text until a converter needs a number, and std::stod or std::stoi throws
// if the text does not start with one.
std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// The x code opens a point, and the codes 10 and 20 above it fill in y and z: for xCode 11 these
// are 21 and 31. A missing y or z stays 0, and one that comes before any x is ignored.
std::vector<AcGePoint3d> points(const Entity& e, int xCode) {
    std::vector<AcGePoint3d> out;
    for (const Group& g : e.groups) {
        if (g.code == xCode) {
            out.push_back({std::stod(g.value), 0.0, 0.0});
        } else if (g.code == xCode + 10 && !out.empty()) {
            out.back().y = std::stod(g.value);
        } else if (g.code == xCode + 20 && !out.empty()) {
            out.back().z = std::stod(g.value);
        }
    }
    return out;
}

} // namespace

std::string Entity::text(int code) const {
    // The first match wins; codes that repeat have to be read through reals or points.
    for (const Group& g : groups) {
        if (g.code == code) {
            return g.value;
        }
    }
    return {};
}

double Entity::real(int code, double fallback) const {
    const std::string t = text(code);
    // A group that is present but blank counts as absent and gives the fallback.
    return t.empty() ? fallback : std::stod(t);
}

std::vector<double> Entity::reals(int code) const {
    std::vector<double> out;
    for (const Group& g : groups) {
        if (g.code == code) {
            out.push_back(std::stod(g.value));
        }
    }
    return out;
}

int Entity::integer(int code, int fallback) const {
    const std::string t = text(code);
    return t.empty() ? fallback : std::stoi(t);
}

std::string sharedPath(const std::string& relative) {
    return std::string(KZP_SHARED_DIR) + "/" + relative;
}

std::vector<Entity> parseEntities(const std::string& text) {
    std::istringstream in(text);
    std::vector<Entity> out;
    std::string codeLine;
    std::string value;
    // Text without the word ENTITIES is taken as a bare body and read from its first pair.
    bool inEntities = text.find("ENTITIES") == std::string::npos;
    bool inPolyline = false;
    // Both lines of a pair have to be there; a code without a value at the end is dropped.
    while (std::getline(in, codeLine) && std::getline(in, value)) {
        const int code = std::stoi(trim(codeLine));
        value = trim(value);
        if (code == 2 && value == "ENTITIES") {
            inEntities = true;
            continue;
        }
        if (!inEntities) {
            continue;
        }
        if (code == 0) {
            if (value == "ENDSEC" || value == "EOF") {
                inEntities = false;
                inPolyline = false;
            } else if (value == "VERTEX" && inPolyline) {
                // Keeps where each vertex starts, so that the polyline's own point is apart.
                out.back().groups.push_back({0, value});
            } else if (value == "SEQEND") {
                inPolyline = false;
            } else {
                out.push_back({value, {}});
                // Only a heavy POLYLINE gathers the VERTEX entities that follow it; elsewhere a
                // VERTEX becomes an entity of its own.
                inPolyline = value == "POLYLINE";
            }
            continue;
        }
        // Pairs ahead of the first entity have no owner.
        if (!out.empty()) {
            out.back().groups.push_back({code, value});
        }
    }
    return out;
}

std::vector<Entity> readEntities(const std::string& path) {
    // Binary mode may leave a carriage return at the end of each line, which trim removes. A file
    // that does not open yields empty text and so no entities.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return parseEntities(text.str());
}

ge::Chain2d lwpolyline(const Entity& e) {
    std::vector<AcGePoint2d> vertices;
    std::vector<double> bulges;
    AcGeVector3d normal = AcGeVector3d::kZAxis;
    for (const Group& g : e.groups) {
        // Other groups may hold words, such as a layer name, on which std::stod would throw.
        const bool numeric =
            g.code == 10 || g.code == 20 || g.code == 42 || (g.code >= 210 && g.code <= 230);
        const double v = numeric ? std::stod(g.value) : 0.0;
        switch (g.code) {
        case 10:
            vertices.push_back({v, 0.0});
            // Keeps both lists equally long. A later 42 overwrites the zero of the latest vertex,
            // so 20 and 42 have to follow their 10.
            bulges.push_back(0.0);
            break;
        case 20:
            vertices.back().y = v;
            break;
        case 42:
            bulges.back() = v;
            break;
        case 210:
            normal.x = v;
            break;
        case 220:
            normal.y = v;
            break;
        case 230:
            normal.z = v;
            break;
        default:
            break;
        }
    }
    // A polyline with straight pieces only is passed on with an empty bulge list.
    bool anyBulge = false;
    for (const double b : bulges) {
        anyBulge = anyBulge || b != 0.0;
    }
    return ge::Chain2d(std::move(vertices), anyBulge ? std::move(bulges) : std::vector<double>{},
                       (e.integer(70) & 1) != 0, ge::OcsPlane(normal, e.real(38)));
}

ge::Chain3d polyline3d(const Entity& e) {
    std::vector<AcGePoint3d> vertices;
    // The POLYLINE's own 10/20/30 come before the first vertex marker and must not become a
    // vertex.
    bool inVertex = false;
    for (const Group& g : e.groups) {
        if (g.code == 0) {
            inVertex = true;
            vertices.push_back({});
        } else if (inVertex && g.code >= 10 && g.code <= 30 && g.code % 10 == 0) {
            (g.code == 10   ? vertices.back().x
             : g.code == 20 ? vertices.back().y
                            : vertices.back().z) = std::stod(g.value);
        }
    }
    return ge::Chain3d(std::move(vertices), (e.integer(70) & 1) != 0);
}

AcGeNurbCurve3d splineFromControlPoints(const Entity& e) {
    // Without any group 41 the weight list is empty.
    return AcGeNurbCurve3d(e.integer(71), e.reals(40), points(e, 10), e.reals(41));
}

std::vector<AcGePoint3d> fitPoints(const Entity& e) {
    return points(e, 11);
}

} // namespace getest
