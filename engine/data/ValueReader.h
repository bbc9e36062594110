#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/data/Reflect.h"

namespace bistro {

class AssetDatabase;
class GameObject;

namespace detail {

/// Reads JSON values into fields of any kind a field table describes. References and bindings name objects that may
/// not exist yet while a file is read: they wait in the reader and are resolved by Resolve once every object of the
/// file exists. Each problem goes to the `problem` callback with the place it was found.
class ValueReader {
public:
    /// Receives each problem with its place ("Path/To:Type.field[2]") and its message.
    using Problem = std::function<void(const std::string& where, const std::string& message)>;

    ValueReader(AssetDatabase& assets, Problem problem);
    ~ValueReader();

    /// Reads `value` into the storage of one field (or element).
    void ReadValue(const ValueType& type, void* dst, const nlohmann::json& value, const std::string& where);
    /// Reads every member of `desc` into the field of the same name, reporting members that name no field.
    void ReadFields(const std::vector<FieldInfo>& fields, void* owner, const nlohmann::json& desc,
                    const std::string& where, const std::set<std::string>& skip);
    /// Resolves the references and bindings read so far. Paths start at the roots in `scope` ("Root/Child"); with
    /// `prefabScope` they start below its one root, and "" is that root.
    void Resolve(const std::vector<GameObject*>& scope, bool prefabScope);

    /// Reads `count` numbers (at least `required`) from a JSON array; false when it is not such an array.
    static bool ReadNumbers(const nlohmann::json& v, float* out, size_t count, size_t required);
    /// True for a number, or an array of numbers, that a 32-bit float cannot hold (1e39, 1e308).
    static bool BeyondFloat(const nlohmann::json& v);
    /// A JSON value shortened for a message.
    static std::string Describe(const nlohmann::json& v);

private:
    struct Pending;
    Object* ResolvePath(const std::string& path, const std::vector<GameObject*>& scope, bool prefabScope,
                        const ValueType* refType, const std::string& where);

    AssetDatabase& assets_;
    Problem problem_;
    std::vector<Pending> refs_;
    std::vector<Pending> bindings_;
};

} // namespace detail
} // namespace bistro
