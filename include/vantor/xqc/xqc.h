/* The XQC C interface to Vantor.
 *
 * It follows the shape of the published XQC interface for XQuery processors
 * (tables of function pointers in the published order, the XQC_Error and
 * XQC_ItemType numbers, the input stream and error handler layouts), but
 * promises no binary compatibility with any other implementation.
 *
 * Every operation returns an XQC_Error (get_interface, which answers null,
 * aside); output arguments are written only on success. Strings in and out
 * are UTF-8; strings given out live in the object that gave them until the
 * next call of the same accessor or its free. Objects may be freed in any
 * order: what one still needs lives until the last of them is freed.
 *
 * Queries are compiled with the Update Facility on: a prepared query may
 * write local files (fn:put, changed documents), each through a temporary
 * file renamed over its target, and only to local file: URIs. */
#pragma once

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct XQC_Implementation_s XQC_Implementation;
typedef struct XQC_StaticContext_s XQC_StaticContext;
typedef struct XQC_DynamicContext_s XQC_DynamicContext;
typedef struct XQC_Expression_s XQC_Expression;
typedef struct XQC_Sequence_s XQC_Sequence;
typedef struct XQC_InputStream_s XQC_InputStream;
typedef struct XQC_ErrorHandler_s XQC_ErrorHandler;

typedef enum {
  XQC_NO_ERROR = 0,
  XQC_END_OF_SEQUENCE = 1,
  XQC_NO_CURRENT_ITEM = 2,
  XQC_PARSE_ERROR = 3,
  XQC_INVALID_ARGUMENT = 4,
  XQC_NOT_NODE = 5,
  XQC_INTERNAL_ERROR = 6,
  XQC_NOT_IMPLEMENTED = 7,
  XQC_UNRECOGNIZED_ENCODING = 8,
  XQC_STATIC_ERROR = 9,
  XQC_TYPE_ERROR = 10,
  XQC_DYNAMIC_ERROR = 11,
  XQC_SERIALIZATION_ERROR = 12
} XQC_Error;

typedef enum {
  XQC_EMPTY_TYPE = 0, /* no item, or a function item */
  XQC_DOCUMENT_TYPE = 1,
  XQC_ELEMENT_TYPE = 2,
  XQC_ATTRIBUTE_TYPE = 3,
  XQC_TEXT_TYPE = 4,
  XQC_PROCESSING_INSTRUCTION_TYPE = 5,
  XQC_COMMENT_TYPE = 6,
  XQC_NAMESPACE_TYPE = 7,
  XQC_ANY_SIMPLE_TYPE = 8,
  XQC_ANY_URI_TYPE = 9,
  XQC_BASE_64_BINARY_TYPE = 10,
  XQC_BOOLEAN_TYPE = 11,
  XQC_DATE_TYPE = 12,
  XQC_DATE_TIME_TYPE = 13,
  XQC_DAY_TIME_DURATION_TYPE = 14,
  XQC_DECIMAL_TYPE = 15, /* and every type derived from it, xs:integer too */
  XQC_DOUBLE_TYPE = 16,
  XQC_DURATION_TYPE = 17,
  XQC_FLOAT_TYPE = 18,
  XQC_G_DAY_TYPE = 19,
  XQC_G_MONTH_TYPE = 20,
  XQC_G_MONTH_DAY_TYPE = 21,
  XQC_G_YEAR_TYPE = 22,
  XQC_G_YEAR_MONTH_TYPE = 23,
  XQC_HEX_BINARY_TYPE = 24,
  XQC_NOTATION_TYPE = 25,
  XQC_QNAME_TYPE = 26,
  XQC_STRING_TYPE = 27,
  XQC_TIME_TYPE = 28,
  XQC_UNTYPED_ATOMIC_TYPE = 29,
  XQC_YEAR_MONTH_DURATION_TYPE = 30
} XQC_ItemType;

typedef enum { XQC_XPATH2_0 = 0, XQC_XPATH1_0 = 1 } XQC_XPath1Mode;
typedef enum { XQC_PRESERVE_CONS = 0, XQC_STRIP_CONS = 1 } XQC_ConstructionMode;
typedef enum { XQC_ORDERED = 0, XQC_UNORDERED = 1 } XQC_OrderingMode;
typedef enum { XQC_EMPTY_GREATEST = 0, XQC_EMPTY_LEAST = 1 } XQC_OrderEmptyMode;
typedef enum { XQC_INHERIT_NS = 0, XQC_NO_INHERIT_NS = 1 } XQC_InheritMode;
typedef enum { XQC_PRESERVE_NS = 0, XQC_NO_PRESERVE_NS = 1 } XQC_PreserveMode;
typedef enum { XQC_PRESERVE_SPACE = 0, XQC_STRIP_SPACE = 1 } XQC_BoundarySpaceMode;

/* Text the application supplies piece by piece. `read` places at most
 * `length` bytes in `buffer` and returns how many, 0 at the end; a negative
 * answer is a read error. Once handed to the library the stream is its own:
 * `free` is called exactly once, however the operation ends. */
struct XQC_InputStream_s {
  const char *encoding; /* the text's encoding, or NULL to detect it */
  void *user_data;
  int (*read)(XQC_InputStream *stream, void *buffer, unsigned int length);
  void (*free)(XQC_InputStream *stream);
};

/* Called for every error of compiling and evaluating. `error_uri` and
 * `error_localname` name the W3C error code, or are NULL when the error has
 * none; the strings live only during the call. */
struct XQC_ErrorHandler_s {
  void *user_data;
  void (*error)(XQC_ErrorHandler *handler, XQC_Error error, const char *error_uri, const char *error_localname,
                const char *description, XQC_Sequence *error_object);
};

struct XQC_Implementation_s {
  XQC_Error (*create_context)(XQC_Implementation *implementation, XQC_StaticContext **context);
  XQC_Error (*prepare)(XQC_Implementation *implementation, const char *string, const XQC_StaticContext *context,
                       XQC_Expression **expression);
  /* Reads from the file's current position; the file is not closed. */
  XQC_Error (*prepare_file)(XQC_Implementation *implementation, FILE *file, const XQC_StaticContext *context,
                            XQC_Expression **expression);
  XQC_Error (*prepare_stream)(XQC_Implementation *implementation, XQC_InputStream *stream,
                              const XQC_StaticContext *context, XQC_Expression **expression);
  XQC_Error (*parse_document)(XQC_Implementation *implementation, const char *string, XQC_Sequence **sequence);
  XQC_Error (*parse_document_file)(XQC_Implementation *implementation, FILE *file, XQC_Sequence **sequence);
  XQC_Error (*parse_document_stream)(XQC_Implementation *implementation, XQC_InputStream *stream,
                                     XQC_Sequence **sequence);
  XQC_Error (*create_empty_sequence)(XQC_Implementation *implementation, XQC_Sequence **sequence);
  XQC_Error (*create_singleton_sequence)(XQC_Implementation *implementation, XQC_ItemType type, const char *value,
                                         XQC_Sequence **sequence);
  XQC_Error (*create_string_sequence)(XQC_Implementation *implementation, const char *values[], unsigned int count,
                                      XQC_Sequence **sequence);
  XQC_Error (*create_integer_sequence)(XQC_Implementation *implementation, int values[], unsigned int count,
                                       XQC_Sequence **sequence);
  XQC_Error (*create_double_sequence)(XQC_Implementation *implementation, double values[], unsigned int count,
                                      XQC_Sequence **sequence);
  void *(*get_interface)(const XQC_Implementation *implementation, const char *name);
  XQC_Error (*free)(XQC_Implementation *implementation);
};

struct XQC_StaticContext_s {
  XQC_Error (*create_child_context)(XQC_StaticContext *context, XQC_StaticContext **child_context);
  XQC_Error (*declare_ns)(XQC_StaticContext *context, const char *prefix, const char *uri);
  /* NULL for an undeclared prefix. */
  XQC_Error (*get_ns_by_prefix)(XQC_StaticContext *context, const char *prefix, const char **uri);
  XQC_Error (*set_default_element_and_type_ns)(XQC_StaticContext *context, const char *uri);
  XQC_Error (*get_default_element_and_type_ns)(XQC_StaticContext *context, const char **uri);
  XQC_Error (*set_default_function_ns)(XQC_StaticContext *context, const char *uri);
  XQC_Error (*get_default_function_ns)(XQC_StaticContext *context, const char **uri);
  XQC_Error (*set_xpath_compatib_mode)(XQC_StaticContext *context, XQC_XPath1Mode mode);
  XQC_Error (*get_xpath_compatib_mode)(XQC_StaticContext *context, XQC_XPath1Mode *mode);
  XQC_Error (*set_construction_mode)(XQC_StaticContext *context, XQC_ConstructionMode mode);
  XQC_Error (*get_construction_mode)(XQC_StaticContext *context, XQC_ConstructionMode *mode);
  XQC_Error (*set_ordering_mode)(XQC_StaticContext *context, XQC_OrderingMode mode);
  XQC_Error (*get_ordering_mode)(XQC_StaticContext *context, XQC_OrderingMode *mode);
  XQC_Error (*set_default_order_empty_sequences)(XQC_StaticContext *context, XQC_OrderEmptyMode mode);
  XQC_Error (*get_default_order_empty_sequences)(XQC_StaticContext *context, XQC_OrderEmptyMode *mode);
  XQC_Error (*set_boundary_space_policy)(XQC_StaticContext *context, XQC_BoundarySpaceMode mode);
  XQC_Error (*get_boundary_space_policy)(XQC_StaticContext *context, XQC_BoundarySpaceMode *mode);
  XQC_Error (*set_copy_ns_mode)(XQC_StaticContext *context, XQC_PreserveMode preserve, XQC_InheritMode inherit);
  XQC_Error (*get_copy_ns_mode)(XQC_StaticContext *context, XQC_PreserveMode *preserve, XQC_InheritMode *inherit);
  XQC_Error (*set_base_uri)(XQC_StaticContext *context, const char *base_uri);
  XQC_Error (*get_base_uri)(XQC_StaticContext *context, const char **base_uri);
  XQC_Error (*set_error_handler)(XQC_StaticContext *context, XQC_ErrorHandler *handler);
  XQC_Error (*get_error_handler)(const XQC_StaticContext *context, XQC_ErrorHandler **handler);
  void *(*get_interface)(const XQC_StaticContext *context, const char *name);
  XQC_Error (*free)(XQC_StaticContext *context);
};

struct XQC_DynamicContext_s {
  /* Takes `value` over (NULL unbinds): the application must not free it. */
  XQC_Error (*set_variable)(XQC_DynamicContext *context, const char *uri, const char *name, XQC_Sequence *value);
  XQC_Error (*get_variable)(const XQC_DynamicContext *context, const char *uri, const char *name,
                            XQC_Sequence **value);
  /* The value's current item; the sequence stays the application's. */
  XQC_Error (*set_context_item)(XQC_DynamicContext *context, XQC_Sequence *value);
  XQC_Error (*get_context_item)(const XQC_DynamicContext *context, XQC_Sequence **value);
  /* Minutes east of UTC, at most 840 either way. */
  XQC_Error (*set_implicit_timezone)(XQC_DynamicContext *context, int timezone);
  XQC_Error (*get_implicit_timezone)(const XQC_DynamicContext *context, int *timezone);
  XQC_Error (*set_error_handler)(XQC_DynamicContext *context, XQC_ErrorHandler *handler);
  XQC_Error (*get_error_handler)(const XQC_DynamicContext *context, XQC_ErrorHandler **handler);
  void *(*get_interface)(const XQC_DynamicContext *context, const char *name);
  XQC_Error (*free)(XQC_DynamicContext *context);
};

struct XQC_Expression_s {
  XQC_Error (*create_context)(const XQC_Expression *expression, XQC_DynamicContext **context);
  XQC_Error (*execute)(const XQC_Expression *expression, const XQC_DynamicContext *context,
                       XQC_Sequence **sequence);
  void *(*get_interface)(const XQC_Expression *expression, const char *name);
  XQC_Error (*free)(XQC_Expression *expression);
};

struct XQC_Sequence_s {
  XQC_Error (*next)(XQC_Sequence *sequence);
  XQC_Error (*item_type)(const XQC_Sequence *sequence, XQC_ItemType *type);
  XQC_Error (*type_name)(const XQC_Sequence *sequence, const char **uri, const char **name);
  XQC_Error (*string_value)(const XQC_Sequence *sequence, const char **value);
  /* XQC_TYPE_ERROR for NaN, an infinity or a value outside int. */
  XQC_Error (*integer_value)(const XQC_Sequence *sequence, int *value);
  XQC_Error (*double_value)(const XQC_Sequence *sequence, double *value);
  /* XQC_NOT_NODE for an atomic value; a node without a name gives "" twice. */
  XQC_Error (*node_name)(const XQC_Sequence *sequence, const char **uri, const char **name);
  void *(*get_interface)(const XQC_Sequence *sequence, const char *name);
  XQC_Error (*free)(XQC_Sequence *sequence);
};

/* The implementation's table for XQC version 0 or 1; NULL for any other. */
XQC_Implementation *createVantorXQCImplementation(int version);

#ifdef __cplusplus
}
#endif
