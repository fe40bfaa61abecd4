// The umbrella header: everything an application uses of Vantor.
#pragma once

#include <vantor/exceptions/ExceptionKinds.hpp>
#include <vantor/exceptions/LocationInfo.hpp>
#include <vantor/exceptions/VantorException.hpp>
#include <vantor/exceptions/XQException.hpp>
#include <vantor/memory/AutoDelete.hpp>
#include <vantor/memory/BaseMemoryManager.hpp>
#include <vantor/memory/ProxyMemoryManager.hpp>
#include <vantor/memory/ReferenceCounted.hpp>
#include <vantor/memory/StringPool.hpp>
#include <vantor/memory/VantorAllocator.hpp>
#include <vantor/memory/XPath2MemoryManager.hpp>
#include <vantor/memory/XPath2MemoryManagerImpl.hpp>
#include <vantor/utils/ContextUtils.hpp>
#include <vantor/utils/DateUtils.hpp>
#include <vantor/utils/MAPM.hpp>
#include <vantor/utils/NumUtils.hpp>
#include <vantor/utils/QNameSort.hpp>
#include <vantor/utils/UTF8Str.hpp>
#include <vantor/utils/XMLChSort.hpp>
#include <vantor/utils/XPath2NSUtils.hpp>
#include <vantor/utils/XPath2Utils.hpp>
#include <vantor/utils/XStr.hpp>
