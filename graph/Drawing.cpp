/*
 * Gives the drawing's records their storage, ownership and teardown. DrawingStorage's operator new
 * takes memory from the runtime heap and throws std::bad_alloc when it is refused, and the list
 * resizes here throw the same way, so a failed build ends in an exception rather than a null to
 * check. A graph owns its child graphs, its connections and its label, and a connection owns its
 * anchors and data connections. Each destructor frees its texts with HeapFree and its lists with
 * DeleteSlots, so deleting a graph deletes what it holds. Each Delete hands its record and flags
 * to ZVQEDestroy.
 */
#include "graph/Drawing.h"

#include <new>

namespace verdane::graph {
namespace {

// The drawing's lists: a list that cannot be had is an allocation failure of the builder.
template <class Record>
void Resize(Record**& slots, int& count, int n) {
  // A refused list throws here, so a caller such as the plant's constructor never goes on to fill
  // slots of a list it did not get.
  if (!ResizeOwned(slots, count, n)) throw std::bad_alloc();
}

}  // namespace

void* DrawingStorage::operator new(std::size_t size) {
  void* storage = zvqe::HeapAllocate(size);
  if (storage == nullptr) throw std::bad_alloc();
  return storage;
}

GraphLabel::GraphLabel(std::uint8_t flag1, std::uint8_t flag2, int offset_x, int offset_y,
                       const char* font)
    : Flag1(flag1), Flag2(flag2), OffsetX(offset_x), OffsetY(offset_y) {
  ZVQEReplaceText(Font, font);
}

GraphLabel::~GraphLabel() { zvqe::HeapFree(Font); }

void GraphLabel::Delete(unsigned flags) { ZVQEDestroy(this, flags); }

GraphBase::~GraphBase() {
  zvqe::HeapFree(Name);
  zvqe::HeapFree(ClassID);
  zvqe::HeapFree(ModelClass);
  zvqe::DeleteSlots(Nodes, NoNodes);
  zvqe::DeleteSlots(Connections, NoConnections);
  if (Label != nullptr) Label->Delete(zvqe::kDeleteHeld);
}

void GraphBase::Delete(unsigned flags) { ZVQEDestroy(this, flags); }

void GraphBase::SetName(const char* text) { ZVQEReplaceText(Name, text); }
void GraphBase::SetClassID(const char* text) { ZVQEReplaceText(ClassID, text); }
void GraphBase::SetModelClass(const char* text) { ZVQEReplaceText(ModelClass, text); }

void GraphBase::SetNoNodes(int n) { Resize(Nodes, NoNodes, n); }

void GraphBase::SetNode(int index, GraphBase* node) {
  // A parent link is set only when StoreOwned reports the node stored and there is a node to point
  // back at.
  if (StoreOwned(Nodes, NoNodes, index, node) && node != nullptr) node->SetParent(this);
}

void GraphBase::SetNoConnections(int n) { Resize(Connections, NoConnections, n); }

void GraphBase::SetConnection(int index, ConnectionBase* connection) {
  StoreOwned(Connections, NoConnections, index, connection);
}

ConnectionBase* GraphBase::GetConnection(int index) const {
  return FetchOwned(Connections, NoConnections, index);
}

void GraphBase::SetLabel(GraphLabel* label) {
  // Passing the label already held keeps it; any other label, null included, first deletes the old
  // one, which the graph owns.
  if (Label != label && Label != nullptr) Label->Delete(zvqe::kDeleteHeld);
  Label = label;
}

void AnchorBase::Delete(unsigned flags) { ZVQEDestroy(this, flags); }

DataConnection::DataConnection(const char* from, const char* to) {
  ZVQEReplaceText(From, from);
  ZVQEReplaceText(To, to);
}

DataConnection::~DataConnection() {
  zvqe::HeapFree(From);
  zvqe::HeapFree(To);
}

void DataConnection::Delete(unsigned flags) { ZVQEDestroy(this, flags); }

ConnectionBase::ConnectionBase(const char* from, const char* to) {
  ZVQEReplaceText(From, from);
  ZVQEReplaceText(To, to);
}

ConnectionBase::~ConnectionBase() {
  zvqe::HeapFree(From);
  zvqe::HeapFree(To);
  zvqe::DeleteSlots(Anchors, NoAnchors);
  zvqe::DeleteSlots(DataConnections, NoDataConnections);
}

void ConnectionBase::Delete(unsigned flags) { ZVQEDestroy(this, flags); }

void ConnectionBase::SetNoAnchors(int n) { Resize(Anchors, NoAnchors, n); }

void ConnectionBase::SetAnchor(int index, AnchorBase* anchor) {
  StoreOwned(Anchors, NoAnchors, index, anchor);
}

void ConnectionBase::SetNoDataConnections(int n) { Resize(DataConnections, NoDataConnections, n); }

void ConnectionBase::SetDataConnection(int index, DataConnection* data_connection) {
  StoreOwned(DataConnections, NoDataConnections, index, data_connection);
}

}  // namespace verdane::graph
