/*
 * Builds a Detour navigation mesh from the static triangles inside a box and runs a Detour crowd
 * that walks agents over it. The build passes through Recast's stages (voxels, regions, contours,
 * polygons), and the result is kept in an Impl together with a query and the crowd. Agents
 * register themselves in a shared list when enabled; a mesh's physics step takes them into its
 * crowd, hands over their destinations, updates the crowd and writes positions and headings back
 * to their objects. Setting a destination or stopping only changes the agent's own fields, which
 * the next crowd step reads. The mesh is built on first need.
 */
#include "engine/nav/navmesh.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/nav/path.h"
#include "engine/physics/physics.h"

namespace sc {

namespace {

// Enabled agents, whether or not they are in a crowd yet; a mesh's step searches this list for
// newcomers. An agent must be taken out when it is disabled, since the list holds plain pointers.
std::vector<NavAgent*>& running_agents() {
  static std::vector<NavAgent*> list;
  return list;
}
std::vector<NavMesh*>& running_meshes() {
  static std::vector<NavMesh*> list;
  return list;
}

// A target that moved less than this keeps the way already planned.
constexpr float kReplanDistance = 0.5f;
// The flag bit given to walkable polygons in build(). The query filter asks for the same bit, so
// the two must change together.
constexpr unsigned short kWalkFlag = 1;
constexpr int kMaxPathPolys = 512;

// Detour and Recast take points as three consecutive floats, so this relies on Vec3 holding x, y
// and z next to each other.
const float* fp(const Vec3& v) { return &v.x; }
Vec3 v3(const float* f) { return {f[0], f[1], f[2]}; }

}  // namespace

// What one mesh owns in Detour. Outside build() the mesh, query and crowd are either all present
// or all null, because a failed build clears whatever it had made.
struct NavMesh::Impl {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  dtQueryFilter filter;
  int polygons = 0;
  int steps_since = 0;  // physics steps since the crowd last steered
  float coasted = 0;    // seconds of those steps
  bool tried = false;  // a build has been attempted (a failed one is not retried every step)
  std::vector<NavAgent*> members;  // agents in the crowd, by crowd index order of joining

  ~Impl() { clear(); }
  void clear() {
    // Crowd indices mean nothing once the crowd is freed, so the agents are told first. Their
    // mesh_ stays set, which lets them join again after a rebuild.
    for (NavAgent* a : members) a->index_ = -1;
    members.clear();
    // The crowd and the query both point into the mesh, so the mesh goes last.
    if (crowd) dtFreeCrowd(crowd);
    if (query) dtFreeNavMeshQuery(query);
    if (mesh) dtFreeNavMesh(mesh);
    crowd = nullptr;
    query = nullptr;
    mesh = nullptr;
    polygons = 0;
  }
};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

// Meshes stand in the order they were enabled; when the first is disabled, the next one becomes
// current.
NavMesh* NavMesh::current() {
  auto& l = running_meshes();
  return l.empty() ? nullptr : l.front();
}

void NavMesh::on_enable() { running_meshes().push_back(this); }

void NavMesh::on_disable() {
  std::erase(running_meshes(), this);
  impl_->clear();
  // Enabling the mesh again then builds it afresh, from whatever static geometry is there at that
  // time.
  impl_->tried = false;
}

bool NavMesh::built() const { return impl_->mesh != nullptr; }
int NavMesh::polygon_count() const { return impl_->polygons; }

void NavMesh::ensure_built() {
  // One attempt only: after a failed build, queries and steps return empty-handed at once instead
  // of repeating the expensive work. build() itself can still be called to try again.
  if (!impl_->tried) build();
}

bool NavMesh::build() {
  Impl& im = *impl_;
  // Every agent leaves the old crowd here; the next step takes them into the new one, if the build
  // succeeds.
  im.clear();
  im.tried = true;
  const std::string where = "navigation mesh \"" + name() + "\"";
  PhysicsSystem* phys = PhysicsSystem::current();
  if (!phys) {
    log::warn(where + ": no physics world to build from");
    return false;
  }
  Bounds box{center - size * 0.5f, center + size * 0.5f};
  std::vector<Vec3> verts;
  std::vector<int> tris;
  phys->static_triangles(box, verts, tris);
  // Three indices make one triangle.
  const int nv = static_cast<int>(verts.size()), nt = static_cast<int>(tris.size() / 3);

  rcConfig cfg{};
  // The floor on cell sizes avoids a division by zero below and keeps the grid from growing
  // without bound. The default box of 100 m at 0.5 m a cell gives 200 by 200 cells.
  cfg.cs = std::max(cell_size, 0.05f);
  cfg.ch = std::max(cell_height, 0.05f);
  cfg.walkableSlopeAngle = max_slope;
  // Metres become whole cells, rounded to the strict side: headroom and radius up, climb down.
  // With cells 0.2 m high, a height of 2 gives 10 cells, while a climb of 0.5 gives 2 cells, so
  // 0.4 m is what the voxels allow.
  cfg.walkableHeight = static_cast<int>(std::ceil(agent_height / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(max_climb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(agent_radius / cfg.cs));
  cfg.maxEdgeLen = 0;  // long straight edges stay whole: far fewer polygons on open ground
  cfg.maxSimplificationError = 1.3f;
  // Areas are counted in cells, so they shrink with cell_size: at 0.5 m, 64 cells are 16 square
  // metres, and regions below 400 cells (100 square metres) are merged into neighbours where
  // possible.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;
  std::memcpy(cfg.bmin, fp(box.min), sizeof cfg.bmin);
  std::memcpy(cfg.bmax, fp(box.max), sizeof cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  rcContext ctx(false);
  rcHeightfield* hf = rcAllocHeightfield();
  rcCompactHeightfield* chf = rcAllocCompactHeightfield();
  rcContourSet* cset = rcAllocContourSet();
  rcPolyMesh* pmesh = rcAllocPolyMesh();
  rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
  // With no triangles the rest is skipped, which also keeps verts[0] below from being read out of
  // an empty vector. From here on ok carries the first failure past all later stages to the shared
  // clean-up.
  bool ok = nt > 0 && hf && chf && cset && pmesh && dmesh &&
            rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
  if (ok) {
    std::vector<unsigned char> areas(nt, 0);
    // Only triangles within the slope limit are marked walkable; steeper ones are still
    // rasterized, as obstacles.
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, &verts[0].x, nv, tris.data(), nt, areas.data());
    ok = rcRasterizeTriangles(&ctx, &verts[0].x, nv, tris.data(), areas.data(), nt, *hf, cfg.walkableClimb);
  }
  if (ok) {
    // The filters change which spans count as walkable, so they have to run before the compact
    // heightfield is made from those spans.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
    ok = rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf) &&
         rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) &&
         // Monotone regions by default: a fraction of the watershed's cost, and a town's open
         // ground with square holes needs nothing finer.
         (watershed ? rcBuildDistanceField(&ctx, *chf) && rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)
                    : rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) &&
         rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset) &&
         rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh) &&
         rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
  }
  unsigned char* data = nullptr;
  int data_size = 0;
  if (ok && pmesh->npolys > 0) {
    // Polygons with no flag set are passed over by the query filter.
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    // Detour wants these in metres, unlike the cell counts given to Recast.
    p.walkableHeight = agent_height;
    p.walkableRadius = agent_radius;
    p.walkableClimb = max_climb;
    std::memcpy(p.bmin, pmesh->bmin, sizeof p.bmin);
    std::memcpy(p.bmax, pmesh->bmax, sizeof p.bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    ok = dtCreateNavMeshData(&p, &data, &data_size);
    im.polygons = ok ? pmesh->npolys : 0;
  } else {
    ok = false;
  }
  // Reached on success and failure alike. dtCreateNavMeshData has copied what it needs into data,
  // so the Recast stages can go.
  rcFreeHeightField(hf);
  rcFreeCompactHeightfield(chf);
  rcFreeContourSet(cset);
  rcFreePolyMesh(pmesh);
  rcFreePolyMeshDetail(dmesh);
  if (ok) {
    im.mesh = dtAllocNavMesh();
    // With DT_TILE_FREE_DATA the mesh takes over the buffer and frees it with itself. When it
    // could not take it, the buffer is still ours to free.
    ok = im.mesh && dtStatusSucceed(im.mesh->init(data, data_size, DT_TILE_FREE_DATA));
    if (!ok) dtFree(data);
  }
  if (ok) {
    im.query = dtAllocNavMeshQuery();
    im.crowd = dtAllocCrowd();
    // 2048 is the number of search nodes, which bounds how far one path search can spread. The
    // crowd's second argument is its largest agent radius; Detour also derives from it the box in
    // which step() looks for the mesh near a destination: 2 m here gives half extents of 4, 3 and
    // 4 m.
    ok = im.query && dtStatusSucceed(im.query->init(im.mesh, 2048)) && im.crowd &&
         im.crowd->init(std::max(1, max_agents), std::max(agent_radius * 4, 2.f), im.mesh);
  }
  if (!ok) {
    im.clear();
    log::warn(where + ": nothing walkable inside its box (" + std::to_string(nt) + " triangles of the static world)");
    return false;
  }
  // Sampling patterns of the coarser avoidance qualities (adaptive divisions, rings and depth);
  // quality 3 keeps the crowd's own, the finest.
  constexpr unsigned char kAvoidance[3][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}};
  for (int q = 0; q < 3; ++q) {
    // Starts from the crowd's finest set so that only the sampling pattern differs. Samples come
    // to (divisions x rings + 1) x depth: quality 0 takes (5 x 2 + 1) x 1 = 11, quality 1 takes 22
    // and quality 2 takes (7 x 2 + 1) x 3 = 45.
    dtObstacleAvoidanceParams ap = *im.crowd->getObstacleAvoidanceParams(3);
    ap.adaptiveDivs = kAvoidance[q][0];
    ap.adaptiveRings = kAvoidance[q][1];
    ap.adaptiveDepth = kAvoidance[q][2];
    im.crowd->setObstacleAvoidanceParams(q, &ap);
  }
  // Used by the point and path queries and for finding destinations. The crowd plans with filters
  // of its own, so a change here does not reach the agents' routes.
  im.filter.setIncludeFlags(kWalkFlag);
  return true;
}

bool NavMesh::nearest_point(const Vec3& p, Vec3* out, Vec3 reach) {
  ensure_built();
  Impl& im = *impl_;
  if (!im.query) return false;
  dtPolyRef ref = 0;
  float nearest[3];
  // Detour reports success even when no polygon lies in the search box, leaving ref at 0, so both
  // have to be checked.
  if (dtStatusFailed(im.query->findNearestPoly(fp(p), fp(reach), &im.filter, &ref, nearest)) || !ref) return false;
  if (out) *out = v3(nearest);
  return true;
}

// Works in two stages: a search gives the chain of polygons from start to goal, then the chain is
// pulled tight into corner points.
std::vector<Vec3> NavMesh::find_path(const Vec3& from, const Vec3& to) {
  ensure_built();
  Impl& im = *impl_;
  std::vector<Vec3> out;
  if (!im.query) return out;
  // The same reach as nearest_point() has by default: an end up to 4 m aside or 8 m above or below
  // is moved onto the mesh.
  const float reach[3] = {4, 8, 4};
  dtPolyRef a = 0, b = 0;
  float pa[3], pb[3];
  im.query->findNearestPoly(fp(from), reach, &im.filter, &a, pa);
  im.query->findNearestPoly(fp(to), reach, &im.filter, &b, pb);
  if (!a || !b) return out;
  dtPolyRef polys[kMaxPathPolys];
  int n = 0;
  if (dtStatusFailed(im.query->findPath(a, b, pa, pb, &im.filter, polys, &n, kMaxPathPolys)) || n == 0) return out;
  float end[3] = {pb[0], pb[1], pb[2]};
  // When the search cannot get to b it returns the chain that came closest, so the end point is
  // moved onto the last polygon of that chain.
  if (polys[n - 1] != b) im.query->closestPointOnPoly(polys[n - 1], pb, end, nullptr);  // the goal is out of reach
  float corners[kMaxPathPolys * 3];
  int nc = 0;
  im.query->findStraightPath(pa, end, polys, n, corners, nullptr, nullptr, &nc, kMaxPathPolys);
  for (int i = 0; i < nc; ++i) out.push_back(v3(&corners[i * 3]));
  return out;
}

// Takes the agent out of the crowd but keeps its mesh_, so that step() can call this for a moved
// agent and let it join again in the same pass. Harmless for an agent that is not in the crowd.
void NavMesh::leave(NavAgent* a) {
  Impl& im = *impl_;
  if (a->index_ >= 0 && im.crowd) im.crowd->removeAgent(a->index_);
  a->index_ = -1;
  a->requested_ = false;
  std::erase(im.members, a);
}

void NavMesh::fixed_update() {
  ensure_built();
  Impl& im = *impl_;
  if (!im.crowd) return;
  const float dt = world().delta_time();
  im.coasted += dt;
  // With step_interval 2 the first call coasts and the second steers over both steps' time; with 1
  // or less every call steers.
  if (++im.steps_since < std::max(step_interval, 1)) {
    coast(dt);
    return;
  }
  // The crowd steers from where it last put its agents, over every step since.
  step(im.coasted);
  im.steps_since = 0;
  im.coasted = 0;
}

void NavMesh::coast(float dt) {
  for (NavAgent* a : impl_->members) {
    const dtCrowdAgent* ca = impl_->crowd->getAgent(a->index_);
    const Vec3 vel = v3(ca->vel);
    // Skips agents that are practically standing, and those game code has moved by more than a
    // centimetre; the next step() puts the latter back into the crowd at their new place.
    if (dtVlenSqr(ca->vel) < 1e-6f || glm::length(a->transform().position() - a->placed_) > 0.01f) continue;
    Transform& t = a->transform();
    // Only the object moves; the crowd's own position stays behind. The next step() starts from
    // that position with the whole elapsed time and overwrites this one, so the distance is not
    // counted twice.
    t.set_position(t.position() + vel * dt);
    a->placed_ = t.position();
  }
}

// Four passes in a fixed order: agents join, their wishes are passed to the crowd, the crowd is
// updated, and the objects are moved. The later passes rely on each member having a valid crowd
// index.
void NavMesh::step(float dt) {
  Impl& im = *impl_;
  dtCrowd* crowd = im.crowd;
  const float* ext = crowd->getQueryHalfExtents();
  for (NavAgent* a : running_agents()) {
    // Newcomers join where they stand; one moved by game code since the last step is put
    // back into the crowd at its new place.
    if (a->index_ >= 0 && a->mesh_.get() == this && glm::length(a->transform().position() - a->placed_) > 0.01f) leave(a);
    // Passes over agents already in a crowd, those that failed to join and those bound to another
    // mesh. An agent without a mesh joins the first one that steps.
    if (a->index_ >= 0 || a->join_failed_ || (a->mesh_.get() && a->mesh_.get() != this)) continue;
    dtCrowdAgentParams p{};
    p.radius = a->radius;
    p.height = a->height;
    p.maxAcceleration = a->acceleration;
    p.maxSpeed = a->speed;
    // Ranges grow with the agent: a radius of 0.5 looks 6 m around for neighbours and 15 m ahead
    // for shortcuts.
    p.collisionQueryRange = a->radius * 12;
    p.pathOptimizationRange = a->radius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (a->avoid_others) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = static_cast<unsigned char>(std::clamp(a->avoidance_quality, 0, 3));
    Vec3 at;
    if (!nearest_point(a->transform().position(), &at)) {
      // Keeps the search and the warning from coming back in each step; the agent is tried again
      // once it has been disabled and enabled.
      a->join_failed_ = true;
      log::warn("navigation agent \"" + a->name() + "\" stands off the navigation mesh");
      continue;
    }
    a->index_ = crowd->addAgent(fp(at), &p);
    if (a->index_ < 0) {
      a->join_failed_ = true;
      log::warn("navigation agent \"" + a->name() + "\": the crowd is full");
      continue;
    }
    a->mesh_ = this;
    a->requested_ = false;
    a->applied_speed_ = a->speed;
    // The object has not been moved yet, so its present place is recorded; otherwise the next
    // check would take it for moved by game code.
    a->placed_ = a->transform().position();
    im.members.push_back(a);
  }
  for (NavAgent* a : im.members) {
    const dtCrowdAgent* ca = crowd->getAgent(a->index_);
    // Speed is the one setting passed on to the crowd while the agent is in it. Radius, height and
    // avoidance are handed over on joining, so a later change to them waits until it joins again.
    if (a->applied_speed_ != a->speed) {
      dtCrowdAgentParams p = ca->params;
      p.maxSpeed = a->speed;
      crowd->updateAgentParameters(a->index_, &p);
      a->applied_speed_ = a->speed;
    }
    if (!a->wants_) {
      if (a->requested_) crowd->resetMoveTarget(a->index_);
      a->requested_ = false;
      continue;
    }
    // Height is left out, so a destination above or below the ground can still be reached.
    Vec3 flat = v3(ca->npos) - a->destination_;
    flat.y = 0;
    // Let go early enough to come to a stand at the stopping distance, not beyond it.
    const float v = glm::length(v3(ca->vel));
    // The distance needed to brake from v, v squared over twice the acceleration: at 3.5 m/s and 8
    // that is 12.25 / 16, about 0.77 m. With a stopping distance of 1 the agent lets go about 1.77
    // m away.
    const float braking = a->stopping_distance > 0 ? v * v / (2 * std::max(a->acceleration, 0.1f)) : 0.f;
    if (glm::length(flat) <= a->stopping_distance + braking) {
      if (a->requested_) crowd->resetMoveTarget(a->index_);
      a->requested_ = false;
      continue;
    }
    // Compared with the point last asked for, not with the last frame's, so a slow drift adds up:
    // after moves of 0.2 m each, the third (0.6 m) brings a new plan.
    if (a->requested_ && glm::length(a->destination_ - a->asked_) < kReplanDistance) continue;
    dtPolyRef ref = 0;
    float target[3];
    im.query->findNearestPoly(fp(a->destination_), ext, &im.filter, &ref, target);
    // With no mesh near the destination any earlier request stands, and the search is made again
    // in the next step.
    if (!ref) continue;
    crowd->requestMoveTarget(a->index_, ref, target);
    a->asked_ = a->destination_;
    a->requested_ = true;
  }
  // A crowd standing still with nowhere to go stays as it is: nothing to step.
  bool moving = false;
  for (NavAgent* a : im.members) {
    const dtCrowdAgent* ca = crowd->getAgent(a->index_);
    // An agent still slowing down counts as moving, so the crowd goes on until the last one has
    // come to rest.
    moving = moving || a->requested_ || ca->targetState != DT_CROWDAGENT_TARGET_NONE || dtVlenSqr(ca->vel) > 1e-6f;
  }
  if (!moving) return;
  crowd->update(dt, nullptr);
  for (NavAgent* a : im.members) {
    const dtCrowdAgent* ca = crowd->getAgent(a->index_);
    Transform& t = a->transform();
    const Vec3 pos = v3(ca->npos);
    Vec3 vel = v3(ca->vel);
    vel.y = 0;
    Quat rot = t.rotation();
    if (glm::length(vel) > 0.05f) {
      // Turns toward where it goes, no faster than its turn speed.
      const float want = std::atan2(vel.x, vel.z);
      Vec3 f = t.forward();
      const float have = std::atan2(f.x, f.z);
      // Brings the difference into half a turn either way, so the agent takes the short way round:
      // from -170 to 170 degrees is 340, which becomes -20.
      float diff = std::remainder(want - have, 6.2831853f);
      const float most = glm::radians(a->turn_speed) * dt;
      diff = std::clamp(diff, -most, most);
      // Built from the heading alone, so a moving agent stands upright. Below 0.05 m/s the old
      // rotation is kept, since the direction of so small a velocity means little.
      rot = glm::angleAxis(have + diff, Vec3(0, 1, 0));
    }
    t.set_position_rotation(pos, rot);
    // The mark by which coast() and the next step() tell whether something else has moved the
    // object.
    a->placed_ = t.position();
  }
}

// ---------------------------------------------------------------- agents

void NavAgent::on_enable() {
  // Gives an agent that was off the mesh, or met a full crowd, another chance.
  join_failed_ = false;
  running_agents().push_back(this);
}

void NavAgent::on_disable() {
  // The crowd has to let go of the agent before it disappears, because members holds plain
  // pointers.
  if (NavMesh* m = mesh_.get()) m->leave(this);
  mesh_ = nullptr;
  index_ = -1;
  std::erase(running_agents(), this);
}

void NavAgent::set_destination(const Vec3& p) {
  // Only notes the wish, so it can be called before the agent is in a crowd; step() compares it
  // with the last request and decides whether to plan.
  destination_ = p;
  wants_ = true;
}

// The next crowd step sees this and drops the move target; the agent then brakes at its
// acceleration rather than halting at once.
void NavAgent::stop() { wants_ = false; }

Vec3 NavAgent::velocity() const {
  NavMesh* m = mesh_.get();
  if (!m || index_ < 0 || !m->impl_->crowd) return Vec3(0);
  return v3(m->impl_->crowd->getAgent(index_)->vel);
}

float NavAgent::remaining_distance() const {
  // Measured in a straight line with height included, whereas step() judges arrival on the flat;
  // the two can differ on uneven ground.
  return wants_ ? glm::length(destination_ - transform().position()) : 0.f;
}

void register_nav_components() {
  // Path types are registered from here as well, so one call covers both.
  register_path_components();
  register_component<NavMesh>("NavMesh", [](TypeBuilder<NavMesh>& b) {
    b.field("center", &NavMesh::center)
        .field("size", &NavMesh::size)
        .field("cell_size", &NavMesh::cell_size)
        .field("cell_height", &NavMesh::cell_height)
        .field("agent_radius", &NavMesh::agent_radius)
        .field("agent_height", &NavMesh::agent_height)
        .field("max_climb", &NavMesh::max_climb)
        .field("max_slope", &NavMesh::max_slope)
        .field("max_agents", &NavMesh::max_agents)
        .field("watershed", &NavMesh::watershed)
        .field("step_interval", &NavMesh::step_interval)
        .method("rebuild", &NavMesh::rebuild);
  });
  register_component<NavAgent>("NavAgent", [](TypeBuilder<NavAgent>& b) {
    b.field("speed", &NavAgent::speed)
        .field("acceleration", &NavAgent::acceleration)
        .field("radius", &NavAgent::radius)
        .field("height", &NavAgent::height)
        .field("stopping_distance", &NavAgent::stopping_distance)
        .field("turn_speed", &NavAgent::turn_speed)
        .field("avoid_others", &NavAgent::avoid_others)
        .field("avoidance_quality", &NavAgent::avoidance_quality)
        .method("stop", &NavAgent::stop);
  });
}

}  // namespace sc
