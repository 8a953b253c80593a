/*
 * Builds a parameter tree into a GwTree. The constructor empties the tree and makes a root, then
 * adds one device node per source: the file base, the active device, or every bus address that
 * holds a device. For each device it adds keypad-group folders with their parameters, then hands
 * the root to the tree. devices_ maps slots to device nodes so AddGroups can walk them once all
 * are attached; folder_ and field_ point at the folder and array node being filled only while one
 * group is built. The tree takes the root only when set_entries accepts it; otherwise the
 * destructor deletes it.
 */
#include "paratools/tree/para_tree.h"

#include <cstring>
#include <string>

#include "app/main/main_object.h"
#include "app/services/app_files.h"
#include "bus/base/basic_bus.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/para_description_file.h"
#include "parameters/parabase/para_types.h"
#include "parameters/values/darray.h"
#include "toolkit/tree/gw_tree.h"

ParaTree::ParaTree(const char* rootText, int accessMode, int kind, int userLevel, int filter, GwTree* tree,
                   const std::shared_ptr<ParaBase>& fileBase, bool rootsOnly)
    : tree_(tree) {
    // The old entries go before any early return, so a file base that is not loaded, or a missing
    // bus, leaves the tree empty.
    if (tree_ != nullptr && tree_->entries() != nullptr) tree_->delete_entry(tree_->entries());
    ProgramView* main = Program();
    if (kind == kParaTreeOfFile) {
        // Without a loaded table root_ stays null: nothing is given to the tree and the destructor
        // has nothing to delete.
        if (fileBase == nullptr || fileBase->TableLoaded == 0) return;
        root_ = new ParaTreeEntry(rootText);
    } else {
        if (main == nullptr || main->GetActiveBus() == nullptr) return;
        // The flag is what IsAllDevices later reports for this root.
        root_ = new ParaTreeEntry(rootText, kind == kParaTreeOfAllDevices);
    }
    switch (kind) {
        case kParaTreeOfFile: {
            // Starts at 0 so GetDeviceTypeName always gets a defined code.
            uint16_t code = 0;
            fileBase->GetValueU16(kDeviceCodeParameter, &code);
            // The file's device sits in slot 0 but carries device index -1, which makes its nodes
            // use the file base instead of a cached bus base.
            AddDevice(0, new ParaTreeEntry(kFileDeviceIndex, GetDeviceTypeName(code), fileBase));
            break;
        }
        case kParaTreeOfActiveDevice:
            // With no online device the tree shows the bare root; with rootsOnly the root stays
            // with the builder.
            if (!main->HasOnlineDevice()) {
                if (!rootsOnly) GiveRoot();
                return;
            }
            AddDevice(main->GetActiveAddress(),
                      new ParaTreeEntry(main->GetActiveAddress(), main->GetActiveDeviceLabel(), nullptr));
            break;
        default: {
            const DataBus* bus = main->GetActiveBus();
            // Slots are bus addresses 0 to 30; an address without a device gets no node, and its
            // devices_ entry stays null.
            for (int address = 0; address < kParaTreeDeviceSlots; ++address) {
                if (bus->GetDevice(address) == nullptr) continue;
                AddDevice(address, new ParaTreeEntry(address, main->GetDeviceLabel(address), nullptr));
            }
            break;
        }
    }
    // rootsOnly stops here: no groups are added and the root is never given, so the destructor
    // deletes it.
    if (rootsOnly) return;
    for (int slot = 0; slot < kParaTreeDeviceSlots; ++slot) {
        if (devices_[slot] != nullptr) AddGroups(slot, accessMode, userLevel, filter);
    }
    GiveRoot();
}

ParaTree::~ParaTree() {
    // A root the tree accepted is left to the tree; one kept back by rootsOnly, an early return or
    // a refused set_entries is deleted here.
    if (!rootGiven_) delete root_;
}

ParaTreeEntry* ParaTree::DeviceNode(int slot) const {
    // Slots outside 0..30 give null instead of indexing past the array.
    return slot >= 0 && slot < kParaTreeDeviceSlots ? devices_[slot] : nullptr;
}

void ParaTree::AddDevice(int slot, ParaTreeEntry* node) {
    // A node for a slot outside 0..30 is deleted rather than attached, so it does not leak.
    if (slot < 0 || slot >= kParaTreeDeviceSlots) {
        delete node;
        return;
    }
    root_->add_child(node);
    devices_[slot] = node;
}

void ParaTree::GiveRoot() {
    // rootGiven_ follows set_entries' answer, so a refused root stays owned by the builder.
    if (tree_ != nullptr && root_ != nullptr && tree_->set_entries(root_)) rootGiven_ = true;
}

bool ParaTree::Passes(ParaBase* base, int number, int accessMode, int userLevel, int filter) const {
    const ParameterEntry* e = base->GetEntry(number);
    // The used mark is the entry's transfer field; kFilterValid ignores it.
    if (filter == kFilterUsed && e->transfer == 0) return false;
    if (filter == kFilterUnused && e->transfer != 0) return false;
    switch (accessMode) {
        case kAccessWrite:
            return base->IsWriteAllowed(number, userLevel);
        case kAccessRead:
            return base->IsReadAllowed(number, userLevel);
        // SC group mode ignores the user level and takes only parameters whose SC group is
        // nonzero.
        case kAccessSCGroup:
            return e->SCGroup != 0;
        // Any other access mode, kAccessReadOrWrite among them, takes a parameter that is readable
        // or writable at the level.
        default:
            return base->IsReadAllowed(number, userLevel) || base->IsWriteAllowed(number, userLevel);
    }
}

void ParaTree::AddGroups(int slot, int accessMode, int userLevel, int filter) {
    ParaTreeEntry* device = devices_[slot];
    ParaBase* base = device->GetBase();
    // A device whose base is not cached gets no folders.
    if (base == nullptr) return;
    const int deviceIndex = device->GetDeviceIndex();
    // A file's nodes share the file base's owner; device nodes find their
    // base through the application object.
    const std::shared_ptr<ParaBase> nodeBase = deviceIndex < 0 ? device->GetFileBase() : nullptr;
    ParaDescriptionFile* descriptions = base->GetDescriptionFile();
    const int groups = base->GetKPGroupCount();
    for (int g = 0; g < groups; ++g) {
        // The group test only says the group may hold matching parameters. A filter other than the
        // three named ones skips every group, so filter 7 leaves the device node bare.
        const bool groupPasses = filter == kFilterValid    ? base->HasValidInKPGroup(g)
                                 : filter == kFilterUsed   ? base->HasUsedInKPGroup(g)
                                 : filter == kFilterUnused ? base->HasUnusedInKPGroup(g)
                                                           : false;
        if (!groupPasses) continue;
        const char* name = base->GetKPGroupName(g);
        // Without a description file the raw group name is used; a null name becomes empty text on
        // the next line.
        const char* menu = descriptions != nullptr && name != nullptr ? descriptions->GetParaMenuText(name) : name;
        std::string text = menu != nullptr ? menu : "";
        if (text.size() > kFolderTextLength) text.resize(kFolderTextLength);
        // The folder is made before any parameter is known to pass, and is taken off again below
        // if none did.
        folder_ = new ParaTreeEntry(text.c_str(), deviceIndex, g, nodeBase);
        device->add_child(folder_);
        bool added = false;
        for (int p = 0; p < kParameterCount; ++p) {
            if (!base->IsPresent(p) || base->GetEntry(p)->KPGroup != g) continue;
            if (!Passes(base, p, accessMode, userLevel, filter)) continue;
            // An array parameter gets a field node with one child per element; for example, 4
            // elements give children 0 to 3. A missing array object gives a field with no
            // children.
            if ((base->GetEntry(p)->flags & kFlagArray) != 0) {
                field_ = new ParaTreeEntry(deviceIndex, p, nodeBase);
                folder_->add_child(field_);
                const darray* array = base->GetArrayObject(p);
                const int count = array != nullptr ? static_cast<int>(array->GetCount()) : 0;
                for (int element = 0; element < count; ++element) {
                    field_->add_child(new ParaTreeEntry(deviceIndex, p, element, nodeBase));
                }
            } else {
                folder_->add_child(new ParaTreeEntry(deviceIndex, p, 0, nodeBase));
            }
            added = true;
        }
        // Example: under kFilterUsed, a group whose only used parameter has SC group 0 passes
        // HasUsedInKPGroup but adds nothing under kAccessSCGroup, so its folder is detached and
        // deleted.
        if (!added) {
            device->loose_child(folder_);
            delete folder_;
        }
        // Cleared so neither member points at a deleted folder or at a finished group.
        folder_ = nullptr;
        field_ = nullptr;
    }
}

GwTreeEntry* FindEntry(GwTree* tree, const char* id) {
    GwTreeEntry* root = tree != nullptr ? tree->entries() : nullptr;
    if (root == nullptr || id == nullptr) return nullptr;
    // The root is checked by its own id first, because FindInSubtree looks only below the entry it
    // gets.
    if (root->id() == id) return root;
    return FindInSubtree(root, id);
}

GwTreeEntry* FindInSubtree(GwTreeEntry* entry, const char* id) {
    if (entry == nullptr || id == nullptr) return nullptr;
    // Depth first: a child's whole subtree is searched before its next sibling, so when ids repeat
    // the first match in that order wins.
    for (GwTreeEntry* child : entry->children()) {
        if (child->id() == id) return child;
        if (GwTreeEntry* found = FindInSubtree(child, id)) return found;
    }
    return nullptr;
}
