// Export control for libvorlix_graph.so: everything is hidden unless marked.
// Classes whose type information must be shared with callers (every error
// class, the interfaces, any's holders) carry VORLIX_API.
#ifndef VORLIX_CONFIG_HPP
#define VORLIX_CONFIG_HPP

#if defined(_WIN32)
#define VORLIX_API
#else
#define VORLIX_API __attribute__((visibility("default")))
#endif

#endif
