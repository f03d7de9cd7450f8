// Placeholder object for a layer whose sources have not been written yet.
namespace orvale_empty_layer {}
