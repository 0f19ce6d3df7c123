/*
 * Registers the components the content tests use, and holds the process-wide call record behind
 * content_calls().
 */
#include "tests/engine/content/content_components.h"

namespace sky::content_test {

ContentCalls& content_calls() {
    static ContentCalls calls;
    return calls;
}

SKY_REGISTER_COMPONENT(ContentTarget)
SKY_REGISTER_COMPONENT(ContentOtherTarget)
SKY_REGISTER_COMPONENT(ContentProbe)

}  // namespace sky::content_test
